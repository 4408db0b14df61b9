#pragma once
// A screenshot read back from its PNG, and the one question the checks ask
// of it: how many pixels of a region are close to a colour. A region is a
// rect of pixels (min top-left, as the screen has it) with an optional
// shape inside it and rects to leave out, where something else is drawn on
// top.

#include "engine/backends/sdl/SdlDrawTypes.h"
#include "engine/render/RenderTypes.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace shots {

/// Pixels of a region, and how many of them are near the colour asked.
struct Tally {
	int near = 0;
	int total = 0;

	double Share() const { return total ? static_cast<double>(near) / total : 0.; }
	std::string Describe() const;
};

/// What part of a rect to count.
struct Region {
	engine::Rect box;
	/// Pixel centres where this is false are not counted; empty counts all.
	std::function<bool(engine::Vec2)> inside;
	/// Drawn over the region: never counted.
	std::vector<engine::Rect> covered;
};

class Picture {
public:
	/// Throws std::runtime_error naming the file when it cannot be read.
	explicit Picture(const std::filesystem::path &png);

	int Width() const { return width; }
	int Height() const { return height; }
	engine::Rgba8 At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }

	/// Pixels of the region within tolerance of colour on each of red, green
	/// and blue (0..255); alpha is ignored, the frame is opaque.
	Tally CountNear(const Region &region, engine::Color colour, int tolerance) const;

private:
	int width = 0;
	int height = 0;
	std::vector<engine::Rgba8> pixels;
};

/// 0..255 per channel, as the frame stores it.
engine::Rgba8 ToPixel(engine::Color colour);

} // namespace shots
