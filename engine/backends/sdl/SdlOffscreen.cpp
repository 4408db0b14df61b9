/*
 * Draws a world into a memory surface through SDL's software renderer and reads the result back.
 * The constructor builds surface, renderer and painter in that order, each resting on the one
 * before, and the destructor takes them down in reverse. Most calls go straight to the painter;
 * Pixel instead reads the surface's memory, which holds the frame once Draw has flushed the
 * renderer.
 */
#include "engine/backends/sdl/SdlOffscreen.h"

#include "engine/backends/sdl/SdlPainter.h"
#include "engine/backends/sdl/SdlSubsystem.h"
#include "engine/core/Error.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace engine {

SdlOffscreen::SdlOffscreen(int width, int height, const SdlDrawSettings &settings)
	: sdl(std::make_unique<SdlSubsystem>(0))
{
	std::string size = std::to_string(width) + "x" + std::to_string(height);
	Require(width > 0 && height > 0, "offscreen target: the size " + size + " has no area");
	surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
	Require(surface != nullptr, "offscreen target: no " + size + " surface (" + SDL_GetError() + ")");
	renderer = SDL_CreateSoftwareRenderer(surface);
	if(!renderer)
	{
		// The message is copied before another SDL call can replace it. The surface is freed by
		// hand because a destructor does not run for an object whose constructor throws.
		std::string why = SDL_GetError();
		SDL_FreeSurface(surface);
		throw GameError("offscreen target: no software renderer for " + size + " (" + why + ")");
	}
	painter = std::make_unique<SdlPainter>(*renderer, settings);
}

SdlOffscreen::~SdlOffscreen()
{
	// The painter's textures belong to the renderer, and go first.
	painter.reset();
	SDL_DestroyRenderer(renderer);
	SDL_FreeSurface(surface);
}

void SdlOffscreen::Attach(World &world)
{
	world.SetService<Screen>(&painter->GetScreen());
}

Screen &SdlOffscreen::GetScreen()
{
	return painter->GetScreen();
}

const Letterbox &SdlOffscreen::View() const
{
	return painter->View();
}

void SdlOffscreen::Draw(const World &world)
{
	painter->Draw(world);
	// SDL may queue draw commands; flushing carries them out, so Pixel finds them in the surface.
	SDL_RenderFlush(renderer);
}

const SdlDrawStats &SdlOffscreen::LastFrame() const
{
	return painter->LastFrame();
}

Rgba8 SdlOffscreen::Pixel(int x, int y) const
{
	Require(x >= 0 && y >= 0 && x < surface->w && y < surface->h, "offscreen target: the pixel (" + std::to_string(x)
		+ ", " + std::to_string(y) + ") is outside the " + std::to_string(surface->w) + "x"
		+ std::to_string(surface->h) + " surface");
	Uint32 value = 0;
	// Rows are pitch bytes apart, which can be more than width times 4. With a pitch of 2160,
	// pixel (270, 480) starts at byte 480 * 2160 + 270 * 4 = 1037880.
	const auto *row = static_cast<const unsigned char *>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
	std::memcpy(&value, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof(value));
	Rgba8 pixel;
	SDL_GetRGBA(value, surface->format, &pixel.r, &pixel.g, &pixel.b, &pixel.a);
	return pixel;
}

void SdlOffscreen::SaveScreenshot(const std::filesystem::path &path) const
{
	painter->SaveScreenshot(path);
}

} // namespace engine
