#pragma once
// LIMITATIONS: the software renderer samples textures without filtering, so
// scaled art is blockier than in the window.
// DEPENDENCIES: SDL2 (video not needed), SDL2_image, SDL2_ttf, engine_render.
//
// A drawing target without a window: SDL's software renderer into a surface
// of a given size, with the window's drawing code, for tests, benchmarks and
// screenshots on machines with no display.
//
//   engine::SdlOffscreen target(540, 960, {.content = "content"});
//   target.Attach(world);        // the world's Screen is the view
//   target.Draw(world);
//   engine::Rgba8 pixel = target.Pixel(270, 480);

#include "engine/backends/sdl/Letterbox.h"
#include "engine/backends/sdl/SdlDrawTypes.h"
#include "engine/core/World.h"

#include <filesystem>
#include <memory>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class SdlPainter;
class SdlSubsystem;

class SdlOffscreen {
public:
	/// Output pixels; GameError naming the size when it has no area or SDL
	/// cannot make the surface.
	SdlOffscreen(int width, int height, const SdlDrawSettings &settings = {});
	~SdlOffscreen();
	SdlOffscreen(const SdlOffscreen &) = delete;
	SdlOffscreen &operator=(const SdlOffscreen &) = delete;

	/// Hands the world this target's Screen (the letterboxed view); the
	/// target must outlive the world's use of it.
	void Attach(World &world);
	Screen &GetScreen();
	const Letterbox &View() const;

	/// Draws one frame of the world into the surface.
	void Draw(const World &world);
	const SdlDrawStats &LastFrame() const;
	/// A pixel of the last frame; GameError outside the surface.
	Rgba8 Pixel(int x, int y) const;
	/// The last frame as a PNG; GameError naming the path when it fails.
	void SaveScreenshot(const std::filesystem::path &path) const;

private:
	std::unique_ptr<SdlSubsystem> sdl;
	SDL_Surface *surface = nullptr;
	SDL_Renderer *renderer = nullptr;
	std::unique_ptr<SdlPainter> painter;
};

} // namespace engine
