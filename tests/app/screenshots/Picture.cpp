/*
 * Loads a PNG through SDL_image into a tightly packed, row by row array, then counts how many
 * pixels of a region lie near a wanted colour. The constructor fills the size and the pixels once,
 * and CountNear only reads them. ToPixel brings the wanted colour to bytes first, so both sides
 * are compared on the same 0..255 scale.
 */
#include "Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace shots {

std::string Tally::Describe() const
{
	return std::to_string(near) + " of " + std::to_string(total) + " pixels (" + std::to_string(Share() * 100.) + "%)";
}

Picture::Picture(const std::filesystem::path &png)
{
	SDL_Surface *loaded = IMG_Load(png.string().c_str());
	if(!loaded)
		throw std::runtime_error("cannot read the screenshot " + png.string() + ": " + IMG_GetError());
	// RGBA32 means the bytes r, g, b, a in memory order on either endianness, which the cast to
	// Rgba8 below relies on.
	SDL_Surface *rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
	SDL_FreeSurface(loaded);
	if(!rgba)
		throw std::runtime_error("cannot convert the screenshot " + png.string() + ": " + SDL_GetError());
	width = rgba->w;
	height = rgba->h;
	pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
	SDL_LockSurface(rgba);
	for(int y = 0; y < height; ++y)
	{
		// The pitch is in bytes and may include padding after a row, so the source steps by pitch
		// while the copy steps by width.
		const auto *row = reinterpret_cast<const engine::Rgba8 *>(static_cast<const unsigned char *>(rgba->pixels)
			+ static_cast<std::ptrdiff_t>(y) * rgba->pitch);
		std::copy(row, row + width, pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
	}
	SDL_UnlockSurface(rgba);
	SDL_FreeSurface(rgba);
}

Tally Picture::CountNear(const Region &region, engine::Color colour, int tolerance) const
{
	engine::Rgba8 wanted = ToPixel(colour);
	// A pixel counts when its centre is inside the box, max side excluded: 1.5 to 3.5 gives x0 = 1
	// and x1 = 3, so pixels 1 and 2. The clamps keep At within the picture; a box wholly outside
	// it leaves a total of 0.
	int x0 = std::max(0, static_cast<int>(std::ceil(region.box.min.x - .5f)));
	int y0 = std::max(0, static_cast<int>(std::ceil(region.box.min.y - .5f)));
	int x1 = std::min(width, static_cast<int>(std::ceil(region.box.max.x - .5f)));
	int y1 = std::min(height, static_cast<int>(std::ceil(region.box.max.y - .5f)));
	Tally tally;
	for(int y = y0; y < y1; ++y)
		for(int x = x0; x < x1; ++x)
		{
			engine::Vec2 centre{static_cast<float>(x) + .5f, static_cast<float>(y) + .5f};
			if(region.inside && !region.inside(centre))
				continue;
			if(std::any_of(region.covered.begin(), region.covered.end(), [&](const engine::Rect &r) { return r.Contains(centre); }))
				continue;
			++tally.total;
			engine::Rgba8 p = At(x, y);
			if(std::abs(p.r - wanted.r) <= tolerance && std::abs(p.g - wanted.g) <= tolerance
				&& std::abs(p.b - wanted.b) <= tolerance)
				++tally.near;
		}
	return tally;
}

engine::Rgba8 ToPixel(engine::Color colour)
{
	auto channel = [](float value) {
		// Clamped before the cast so that values beyond 1 do not wrap; .5 becomes 127.5 and rounds
		// to 128.
		return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.f, 1.f) * 255.f));
	};
	return {channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)};
}

} // namespace shots
