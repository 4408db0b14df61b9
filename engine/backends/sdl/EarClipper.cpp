#include "engine/backends/sdl/EarClipper.h"

#include <cmath>

namespace engine {

namespace {

float Cross(Vec2 a, Vec2 b, Vec2 c)
{
	return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Inside or on the edge of the triangle abc of the given winding.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float winding)
{
	return Cross(a, b, p) * winding >= 0.f && Cross(b, c, p) * winding >= 0.f && Cross(c, a, p) * winding >= 0.f;
}

} // namespace

const std::vector<int> &EarClipper::Triangulate(std::span<const Vec2> points)
{
	triangles.clear();
	ring.clear();
	if(points.size() < 3)
		return triangles;

	double area = 0.;
	for(std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
		area += static_cast<double>(points[j].x) * points[i].y - static_cast<double>(points[i].x) * points[j].y;
	if(!std::isfinite(area) || area == 0.)
		return triangles;
	float winding = area > 0. ? 1.f : -1.f;

	for(std::size_t i = 0; i < points.size(); ++i)
		ring.push_back(static_cast<int>(i));

	// Each pass over the ring either cuts an ear or, for an outline that
	// crosses itself and has none left, cuts the vertex anyway, so the loop
	// always ends.
	std::size_t at = 0;
	std::size_t sinceCut = 0;
	while(ring.size() > 3)
	{
		at %= ring.size();
		std::size_t prev = (at + ring.size() - 1) % ring.size();
		std::size_t next = (at + 1) % ring.size();
		Vec2 a = points[static_cast<std::size_t>(ring[prev])];
		Vec2 b = points[static_cast<std::size_t>(ring[at])];
		Vec2 c = points[static_cast<std::size_t>(ring[next])];
		float turn = Cross(a, b, c) * winding;
		bool stuck = sinceCut > ring.size();
		if(turn == 0.f || stuck || (turn > 0.f && IsEar(points, at, winding)))
		{
			// A straight or doubled-back vertex adds no area: drop it unseen.
			if(turn != 0.f)
				triangles.insert(triangles.end(), {ring[prev], ring[at], ring[next]});
			ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(at));
			sinceCut = 0;
			at = prev < at ? prev : at;
		}
		else
		{
			++at;
			++sinceCut;
		}
	}
	if(Cross(points[static_cast<std::size_t>(ring[0])], points[static_cast<std::size_t>(ring[1])],
			points[static_cast<std::size_t>(ring[2])]) != 0.f)
		triangles.insert(triangles.end(), {ring[0], ring[1], ring[2]});
	return triangles;
}

bool EarClipper::IsEar(std::span<const Vec2> points, std::size_t at, float winding) const
{
	std::size_t prev = (at + ring.size() - 1) % ring.size();
	std::size_t next = (at + 1) % ring.size();
	Vec2 a = points[static_cast<std::size_t>(ring[prev])];
	Vec2 b = points[static_cast<std::size_t>(ring[at])];
	Vec2 c = points[static_cast<std::size_t>(ring[next])];
	for(std::size_t i = 0; i < ring.size(); ++i)
	{
		if(i == prev || i == at || i == next)
			continue;
		Vec2 p = points[static_cast<std::size_t>(ring[i])];
		// A vertex shared with the triangle's corners (a doubled point) does
		// not block it.
		if(p == a || p == b || p == c)
			continue;
		if(InTriangle(p, a, b, c, winding))
			return false;
	}
	return true;
}

} // namespace engine
