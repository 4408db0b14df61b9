/*
 * Tests polygons with cross products and projections. Overlap looks for a line that separates the
 * two shapes, trying the edge normals of each in turn, and that answer holds for convex input
 * only, which Convex can establish beforehand.
 */
#include "game/framework/TerritoryShapes.h"

#include <algorithm>
#include <cmath>

namespace territory {

namespace {

// Positive when o, a, b turn anticlockwise, negative when clockwise, zero when they lie on one
// line.
double Cross(Point o, Point a, Point b)
{
	return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Reads the first corner unasked, so the polygon must not be empty; Overlap sees to that.
void Project(const Polygon &polygon, double nx, double ny, double &low, double &high)
{
	low = high = polygon[0].x * nx + polygon[0].y * ny;
	for(const Point &p : polygon)
	{
		double d = p.x * nx + p.y * ny;
		low = std::min(low, d);
		high = std::max(high, d);
	}
}

// Separating axes: the normal of some edge of a keeps the projections of a
// and b apart (or only touching).
bool Separated(const Polygon &a, const Polygon &b)
{
	for(std::size_t i = 0; i < a.size(); ++i)
	{
		Point p = a[i];
		Point q = a[(i + 1) % a.size()];
		double length = std::hypot(q.x - p.x, q.y - p.y);
		if(length < Tolerance)
			continue;
		// Divided by the edge's length, the normal makes projections come out in world units, so
		// they compare with Tolerance directly.
		double nx = (q.y - p.y) / length;
		double ny = (p.x - q.x) / length;
		double aLow, aHigh, bLow, bHigh;
		Project(a, nx, ny, aLow, aHigh);
		Project(b, nx, ny, bLow, bHigh);
		if(aHigh <= bLow + Tolerance || bHigh <= aLow + Tolerance)
			return true;
	}
	return false;
}

} // namespace

double SignedArea(const Polygon &polygon)
{
	double sum = 0.;
	for(std::size_t i = 0; i < polygon.size(); ++i)
	{
		const Point &a = polygon[i];
		const Point &b = polygon[(i + 1) % polygon.size()];
		sum += a.x * b.y - b.x * a.y;
	}
	return sum / 2.;
}

bool Convex(const Polygon &polygon)
{
	if(polygon.size() < 3 || std::abs(SignedArea(polygon)) <= Tolerance)
		return false;
	// Multiplying by the direction lets one test serve both windings: every corner must turn the
	// same way as the whole.
	double turn = SignedArea(polygon) > 0. ? 1. : -1.;
	for(std::size_t i = 0; i < polygon.size(); ++i)
		if(turn * Cross(polygon[i], polygon[(i + 1) % polygon.size()], polygon[(i + 2) % polygon.size()]) < -Tolerance)
			return false;
	return true;
}

bool Overlap(const Polygon &a, const Polygon &b)
{
	return !a.empty() && !b.empty() && !Separated(a, b) && !Separated(b, a);
}

} // namespace territory
