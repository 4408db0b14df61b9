#include "game/data/SideKeep.h"

#include <algorithm>

void SideKeep::Describe(engine::ClassBuilder<SideKeep> &b)
{
	b.Field("Figures", &SideKeep::Figures).Field("Keeps", &SideKeep::Keeps);
}

void SideKeep::Awake()
{
	keep = Owner().TryGet<engine::SpriteRenderer>();
	if(engine::GameObject *parent = Owner().Parent())
		area = parent->TryGet<engine::SpriteRenderer>();
	Refresh();
}

const std::string *SideKeep::KeepOf(const std::string &figure) const
{
	auto found = std::find(Figures.begin(), Figures.end(), figure);
	if(found == Figures.end())
		return nullptr;
	const std::size_t i = static_cast<std::size_t>(found - Figures.begin());
	return i < Keeps.size() ? &Keeps[i] : nullptr;
}

void SideKeep::Refresh()
{
	engine::SpriteRenderer *drawn = keep.Get();
	engine::SpriteRenderer *own = area.Get();
	if(!drawn || !own)
		return;
	const std::string *sprite = KeepOf(own->sprite);
	if(drawn->Enabled() != (sprite != nullptr))
		drawn->SetEnabled(sprite != nullptr);
	if(own->Enabled() != (sprite == nullptr))
		own->SetEnabled(sprite == nullptr);
	if(!sprite)
		return;
	drawn->sprite = *sprite;
	// The tint the side's colouring, a capture or a fade gave the area.
	drawn->color = own->color;
	drawn->materialColor = own->materialColor;
}

// After the frame's captures and colourings, before the frame is drawn.
void SideKeep::LateUpdate()
{
	Refresh();
}
