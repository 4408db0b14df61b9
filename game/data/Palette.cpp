/*
 * Turns a side's named colour into the four colours its territory uses. MapColor holds the name;
 * GetColor maps it through PaletteEntryOf to an entry of the ColorManager's list, copies that
 * entry and paints the sprite, and the two shading methods then blend between the copies. A
 * ColorManager must therefore have run Awake before a mapped colour is fetched.
 */
#include "game/data/Palette.h"

#include "engine/core/World.h"

#include <algorithm>

void MapColors::Describe(engine::RecordBuilder<MapColors> &b)
{
	b.Field("LightColor", &MapColors::LightColor)
		.Field("DarkColor", &MapColors::DarkColor)
		.Field("IconColor", &MapColors::IconColor)
		.Field("BarColor", &MapColors::BarColor);
}

void ShopColors::Describe(engine::RecordBuilder<ShopColors> &b)
{
	b.Field("MapColors", &ShopColors::MapColors).Field("DarkColor", &ShopColors::DarkColor);
}

// The enum's numbers are not palette positions: Red is 1 but takes entry 6. Pink, DarkBlue, Purple
// and Turquoise give -1, which GetColor reads as "keep the present colours".
int PaletteEntryOf(WhichColor color)
{
	switch(color)
	{
		case WhichColor::Blue: return 0;
		case WhichColor::Red: return 6;
		case WhichColor::Green: return 3;
		case WhichColor::Orange: return 4;
		case WhichColor::Grey: return 9;
		default: return -1;
	}
}

void ColorManager::Describe(engine::ClassBuilder<ColorManager> &b)
{
	b.Field("mapColors", &ColorManager::mapColors)
		.Field("PlayerIconSprite", &ColorManager::PlayerIconSprite)
		.Field("SoldierIconSprite", &ColorManager::SoldierIconSprite);
}

ColorManager &ColorManager::Get()
{
	ColorManager *manager = Instante.Get();
	engine::Require(manager != nullptr, "the scene has no ColorManager");
	return *manager;
}

void ColorManager::Awake()
{
	Instante = this;
}

namespace {

template <class T>
const T &At(const std::vector<T> &list, int index, const char *what)
{
	// The sign is tested before the cast to size_t, which would turn -1 into a huge index. In a
	// list of 10, entry 9 is the last accepted.
	engine::Require(index >= 0 && index < static_cast<int>(list.size()),
		std::string(what) + " " + std::to_string(index) + " is outside the list of " + std::to_string(list.size()));
	return list[static_cast<std::size_t>(index)];
}

} // namespace

const MapColors &ColorManager::Entry(int index) const
{
	return At(mapColors, index, "palette entry");
}

const std::string &ColorManager::PlayerIcon(int index) const
{
	return At(PlayerIconSprite, index, "player icon");
}

const std::string &ColorManager::SoldierIcon(int index) const
{
	return At(SoldierIconSprite, index, "soldier icon");
}

void MapColor::Describe(engine::ClassBuilder<MapColor> &b)
{
	b.Field("FirstColor", &MapColor::FirstColor)
		.Field("DarkColor", &MapColor::DarkColor)
		.Field("IconColor", &MapColor::IconColor)
		.Field("BarColor", &MapColor::BarColor)
		.Field("whichColor", &MapColor::whichColor)
		.Method("GetColor", &MapColor::GetColor);
}

engine::SpriteRenderer &MapColor::Sprite() const
{
	engine::SpriteRenderer *sprite = spriteRenderer.Get();
	// Checked before the message is built: the shading asks every frame.
	if(!sprite)
		throw engine::GameError("territory \"" + Owner().Path() + "\" has no sprite renderer");
	return *sprite;
}

void MapColor::Awake()
{
	spriteRenderer = Owner().TryGet<engine::SpriteRenderer>();
}

void MapColor::Start()
{
	// Changes the name only; the grey shades arrive with the next GetColor.
	if(engine::GameObject *area = Owner().Parent(); area && area->CompareTag("Empty"))
		whichColor = WhichColor::Grey;
}

void MapColor::GetColor()
{
	// Stops tweens on this object first, so none can go on changing it after the repaint.
	GetWorld().GetTweens().Kill(Owner());
	int entry = PaletteEntryOf(whichColor);
	// Without an entry the four fields keep their values, and the sprite is still repainted with
	// FirstColor.
	if(entry >= 0)
	{
		const MapColors &colors = ColorManager::Get().Entry(entry);
		FirstColor = colors.LightColor;
		DarkColor = colors.DarkColor;
		IconColor = colors.IconColor;
		BarColor = colors.BarColor;
	}
	Sprite().color = FirstColor;
}

void MapColor::DarkColorChange(float time)
{
	// The clamp holds an overfull ratio at the dark end: 1.4 shades like 1, and 0.25 is a quarter
	// of the way.
	Sprite().color = engine::Lerp(FirstColor, DarkColor, std::clamp(time, 0.f, 1.f));
}

void MapColor::LightColorChange(float time)
{
	Sprite().color = engine::Lerp(DarkColor, FirstColor, std::clamp(time, 0.f, 1.f));
}

// Undoes each frame whatever was put into materialColor. A missing sprite is passed over here,
// where Sprite() would throw.
void MapColor::LateUpdate()
{
	// Only the sprite colour tints a territory.
	if(engine::SpriteRenderer *sprite = spriteRenderer.Get())
		sprite->materialColor = {1.f, 1.f, 1.f, 1.f};
}
