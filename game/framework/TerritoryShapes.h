#pragma once
// The geometry the content checks need for territories: convex polygons in
// world units, their area, and whether two of them overlap. Territories of
// one level share their edges exactly (they tile the land), so touching
// along an edge is not an overlap; a tolerance absorbs the rounding of the
// stored corners.

#include <vector>

namespace territory {

struct Point {
	double x = 0.;
	double y = 0.;
};

using Polygon = std::vector<Point>;

/// World units; the generator rounds corners to 0.001.
constexpr double Tolerance = 1e-3;

/// Positive when the corners run anticlockwise.
double SignedArea(const Polygon &polygon);
/// Convex, in either direction, and with an area.
bool Convex(const Polygon &polygon);
/// Two convex polygons share more than an edge or a corner.
bool Overlap(const Polygon &a, const Polygon &b);

} // namespace territory
