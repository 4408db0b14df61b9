#pragma once
// LIMITATIONS: O(n^2) per polygon, meant for outlines of tens to a few
// hundred points. A self-crossing outline still yields triangles and ends,
// but covers what it covers; holes are not supported.
// DEPENDENCIES: engine_core (Vec2).
//
// Cuts a simple polygon into triangles by ear clipping, so territories of
// any outline (convex or with notches, wound either way) fill exactly their
// inside. Buffers are kept between calls: a warm frame allocates nothing.
//
//   engine::EarClipper clipper;
//   for(int index : clipper.Triangulate(points)) ...   // three per triangle

#include "engine/core/Math.h"

#include <span>
#include <vector>

namespace engine {

class EarClipper {
public:
	/// Indices into points, three per triangle; empty for fewer than three
	/// points or no area. Valid until the next call.
	const std::vector<int> &Triangulate(std::span<const Vec2> points);

private:
	bool IsEar(std::span<const Vec2> points, std::size_t at, float winding) const;

	std::vector<int> triangles;
	// The outline still to cut, as indices into the points.
	std::vector<int> ring;
};

} // namespace engine
