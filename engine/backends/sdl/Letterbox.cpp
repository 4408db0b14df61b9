/*
 * Fits a view of a given aspect into an output and maps points between output pixels and the
 * view's whole screen pixels. Fit settles origin, size and screen together; both maps then take
 * their scale from size over screen, which keeps them inverse to each other.
 */
#include "engine/backends/sdl/Letterbox.h"

#include "engine/core/Error.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

Vec2 Scale(const Letterbox &box)
{
	return {box.size.x / static_cast<float>(box.screen.width), box.size.y / static_cast<float>(box.screen.height)};
}

} // namespace

Letterbox Letterbox::Fit(Vec2 outputPixels, float aspect)
{
	Require(std::isfinite(outputPixels.x) && std::isfinite(outputPixels.y) && outputPixels.x > 0.f
		&& outputPixels.y > 0.f, "letterbox: the output " + std::to_string(outputPixels.x) + "x"
		+ std::to_string(outputPixels.y) + " has no area");
	Require(std::isfinite(aspect) && aspect > 0.f, "letterbox: the aspect must be above 0, is " + std::to_string(aspect));

	Letterbox box;
	// An output wider than the aspect is filled in height, otherwise in width. 1000 x 1000 at
	// .5625 gives a size of 562.5 x 1000, an origin of (218.75, 0) and a 563 x 1000 screen.
	if(outputPixels.x / outputPixels.y > aspect)
		box.size = {outputPixels.y * aspect, outputPixels.y};
	else
		box.size = {outputPixels.x, outputPixels.x / aspect};
	box.origin = (outputPixels - box.size) * .5f;
	// At least one pixel each way, because Scale divides by these.
	box.screen.width = std::max(1, static_cast<int>(std::lround(box.size.x)));
	box.screen.height = std::max(1, static_cast<int>(std::lround(box.size.y)));
	return box;
}

Vec2 Letterbox::ToView(Vec2 outputPixels) const
{
	Vec2 scale = Scale(*this);
	return {(outputPixels.x - origin.x) / scale.x, (outputPixels.y - origin.y) / scale.y};
}

Vec2 Letterbox::ToOutput(Vec2 viewPixels) const
{
	return ViewToOutput().Apply(viewPixels);
}

Vec2 Letterbox::ClampToView(Vec2 viewPixels) const
{
	return {std::clamp(viewPixels.x, 0.f, static_cast<float>(screen.width)),
		std::clamp(viewPixels.y, 0.f, static_cast<float>(screen.height))};
}

Affine2 Letterbox::ViewToOutput() const
{
	Vec2 scale = Scale(*this);
	return {scale.x, 0.f, 0.f, scale.y, origin.x, origin.y};
}

} // namespace engine
