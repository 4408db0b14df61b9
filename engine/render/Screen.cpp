#include "engine/render/Screen.h"

#include "engine/core/World.h"

#include <string>

namespace engine {

const Screen &Screen::Of(const World &world)
{
	const Screen *screen = world.TryService<Screen>();
	Require(screen != nullptr, "the world has no Screen service (set one with world.SetService<engine::Screen>)");
	// Checked before the message is built: cameras ask every frame.
	if(screen->width <= 0 || screen->height <= 0)
		throw GameError("the screen size " + std::to_string(screen->width) + "x" + std::to_string(screen->height)
			+ " has no area");
	return *screen;
}

} // namespace engine
