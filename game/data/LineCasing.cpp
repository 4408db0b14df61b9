/*
 * Copies the parent line's state onto the owner's own line, on waking and in each LateUpdate; with
 * either renderer missing it changes nothing.
 */
#include "game/data/LineCasing.h"

void LineCasing::Describe(engine::ClassBuilder<LineCasing> &b)
{
	b.Field("Border", &LineCasing::Border);
}

void LineCasing::Awake()
{
	casing = Owner().TryGet<engine::LineRenderer>();
	if(engine::GameObject *parent = Owner().Parent())
		line = parent->TryGet<engine::LineRenderer>();
	Follow();
}

void LineCasing::Follow()
{
	engine::LineRenderer *under = casing.Get();
	const engine::LineRenderer *over = line.Get();
	if(!under || !over)
		return;
	if(under->Enabled() != over->Enabled())
		under->SetEnabled(over->Enabled());
	under->SetPositions(over->start, over->end);
	// Border counts once per side: a .1 wide line gets a .24 casing.
	under->width = over->width + 2.f * Border;
}

// After the frame's steps have moved the line, before it is drawn.
void LineCasing::LateUpdate()
{
	Follow();
}
