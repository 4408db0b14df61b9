/*
 * Registers LoadScence, which has the component's own world reload its scene.
 */
#include "game/ads/ReturnHome.h"

#include "engine/core/World.h"

void ReturnHome::Describe(engine::ClassBuilder<ReturnHome> &b)
{
	b.Method("LoadScence", &ReturnHome::LoadScence);
}

void ReturnHome::LoadScence()
{
	GetWorld().ReloadScene();
}
