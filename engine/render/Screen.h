#pragma once
// The size of the surface the game is drawn on, in pixels. The backend (the
// window, the phone's surface, a test harness) owns one and hands it to the
// world as a service; cameras and canvases read it for their aspect and
// scale:
//
//   engine::Screen screen{1080, 1920};
//   engine::World world;
//   world.SetService<engine::Screen>(&screen);
//
// Screen pixels have their origin at the top-left corner with y down, as
// window and touch events give them.

namespace engine {

class World;

struct Screen {
	/// Pixels, e.g. 1080.
	int width = 1080;
	/// Pixels, e.g. 1920.
	int height = 1920;

	/// Width over height: 0.5625 for a 9:16 portrait phone.
	float Aspect() const { return static_cast<float>(width) / static_cast<float>(height); }

	/// The world's screen. GameError when the world has none or its size has
	/// no area, since every conversion would be meaningless then.
	static const Screen &Of(const World &world);
};

} // namespace engine
