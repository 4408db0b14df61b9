// Triangulation of territory outlines: the triangles cover exactly the
// polygon, whatever its shape or winding, and bad outlines still end.
#include "engine/backends/sdl/EarClipper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Shoelace sum over the edges. Its sign follows the winding, so the absolute value gives the same
// area for an outline and its reverse: the L outline comes to 5 either way.
float Area(const std::vector<Vec2> &points)
{
	float twice = 0.f;
	// Here j trails i by one and starts at the last corner, so the closing edge is counted first.
	// With no points the loop body never runs.
	for(std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
		twice += points[j].x * points[i].y - points[i].x * points[j].y;
	return std::fabs(twice) * .5f;
}

float TriangleArea(Vec2 a, Vec2 b, Vec2 c)
{
	return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * .5f;
}

// The three triangles that p forms with the edges add up to the whole only when p is inside or on
// an edge. For (1.5, .5) against (0,0), (1,0), (1,1) they give .25 + .25 + .5 = 1, not .5. Since
// edges count as inside, an outside point must keep clear of the outline.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c)
{
	float whole = TriangleArea(a, b, c);
	return std::fabs(TriangleArea(p, a, b) + TriangleArea(p, b, c) + TriangleArea(p, c, a) - whole) < 1e-4f;
}

struct Shape {
	std::string name;
	std::vector<Vec2> points;
	std::vector<Vec2> inside;
	std::vector<Vec2> outside;
};

std::vector<Vec2> Reversed(std::vector<Vec2> points)
{
	return {points.rbegin(), points.rend()};
}

const std::vector<Vec2> LShape{{0.f, 0.f}, {3.f, 0.f}, {3.f, 1.f}, {1.f, 1.f}, {1.f, 3.f}, {0.f, 3.f}};
// A spine from y = 0 to 1 with three teeth up to y = 3. The notches at x = 1 to 2 and 3 to 4 are
// where a wrong ear would show.
const std::vector<Vec2> Comb{{0.f, 0.f}, {5.f, 0.f}, {5.f, 3.f}, {4.f, 3.f}, {4.f, 1.f}, {3.f, 1.f}, {3.f, 3.f},
	{2.f, 3.f}, {2.f, 1.f}, {1.f, 1.f}, {1.f, 3.f}, {0.f, 3.f}};

// Corners of a unit circle; the last one stops short of the first, so no corner is repeated.
std::vector<Vec2> Circle(int count)
{
	std::vector<Vec2> points;
	for(int i = 0; i < count; ++i)
	{
		float angle = 2.f * Pi * static_cast<float>(i) / static_cast<float>(count);
		points.push_back({std::cos(angle), std::sin(angle)});
	}
	return points;
}

class EarClipperShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(EarClipperShapes, TrianglesCoverThePolygonExactly)
{
	const Shape &shape = GetParam();
	EarClipper clipper;
	const std::vector<int> &triangles = clipper.Triangulate(shape.points);
	// Must stop the test on failure, because the loops below read three indices at a time.
	ASSERT_EQ(triangles.size() % 3, 0u);
	// A simple outline of n corners splits into n - 2 triangles: 2 for the square, 10 for the
	// comb.
	EXPECT_EQ(triangles.size() / 3, shape.points.size() - 2);

	auto corner = [&](std::size_t at) { return shape.points[static_cast<std::size_t>(triangles[at])]; };
	float covered = 0.f;
	for(std::size_t t = 0; t < triangles.size(); t += 3)
		covered += TriangleArea(corner(t), corner(t + 1), corner(t + 2));
	// Equal area alone is not proof, since an overlap could make up for a gap; the sample points
	// below catch that.
	EXPECT_NEAR(covered, Area(shape.points), 1e-3f);

	auto hits = [&](Vec2 p) {
		for(std::size_t t = 0; t < triangles.size(); t += 3)
			if(InTriangle(p, corner(t), corner(t + 1), corner(t + 2)))
				return true;
		return false;
	};
	for(Vec2 p : shape.inside)
		EXPECT_TRUE(hits(p)) << "(" << p.x << ", " << p.y << ") should be covered";
	for(Vec2 p : shape.outside)
		EXPECT_FALSE(hits(p)) << "(" << p.x << ", " << p.y << ") lies in a notch";
}

// The shape's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Outlines, EarClipperShapes, ::testing::Values(
	Shape{"Square", {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}}, {{.5f, .5f}}, {{1.5f, .5f}}},
	Shape{"Circle", Circle(48), {{0.f, 0.f}, {.9f, 0.f}}, {{.99f, .99f}}},
	Shape{"LShape", LShape, {{.5f, 2.5f}, {2.5f, .5f}}, {{2.f, 2.f}}},
	Shape{"LShapeClockwise", Reversed(LShape), {{.5f, 2.5f}, {2.5f, .5f}}, {{2.f, 2.f}}},
	Shape{"Comb", Comb, {{.5f, 2.f}, {2.5f, 2.f}, {4.5f, 2.f}, {2.5f, .5f}}, {{1.5f, 2.f}, {3.5f, 2.f}}}),
	[](const auto &test) { return test.param.name; });

// The triangle count is left unchecked, as dropped points lower it; only the area of the 2 x 2
// square must survive. The indices still refer to the full list passed in.
TEST(EarClipper, DropsPointsThatAddNoArea)
{
	EarClipper clipper;
	// A point on an edge and a repeated corner.
	std::vector<Vec2> points{{0.f, 0.f}, {1.f, 0.f}, {2.f, 0.f}, {2.f, 2.f}, {2.f, 2.f}, {0.f, 2.f}};
	const std::vector<int> &triangles = clipper.Triangulate(points);
	float covered = 0.f;
	for(std::size_t t = 0; t < triangles.size(); t += 3)
		covered += TriangleArea(points[static_cast<std::size_t>(triangles[t])],
			points[static_cast<std::size_t>(triangles[t + 1])], points[static_cast<std::size_t>(triangles[t + 2])]);
	EXPECT_NEAR(covered, 4.f, 1e-4f);
}

TEST(EarClipper, OutlinesWithoutAreaGiveNoTriangles)
{
	EarClipper clipper;
	EXPECT_TRUE(clipper.Triangulate(std::vector<Vec2>{}).empty());
	EXPECT_TRUE(clipper.Triangulate(std::vector<Vec2>{{0.f, 0.f}, {1.f, 1.f}}).empty());
	EXPECT_TRUE(clipper.Triangulate(std::vector<Vec2>{{0.f, 0.f}, {1.f, 1.f}, {2.f, 2.f}}).empty());
	// A NaN corner makes the area sum NaN, and every ordered comparison with NaN is false.
	EXPECT_TRUE(clipper.Triangulate(std::vector<Vec2>{{0.f, 0.f}, {NAN, 1.f}, {2.f, 0.f}}).empty());
}

// A crossing outline has no single area to compare, so only the limits are checked: at most n - 2
// triangles and indices within the list.
TEST(EarClipper, SelfCrossingOutlineStillEnds)
{
	EarClipper clipper;
	// A bow tie, then a star drawn in one stroke.
	std::vector<Vec2> bowTie{{0.f, 0.f}, {2.f, 2.f}, {2.f, 0.f}, {0.f, 2.f}, {-1.f, 1.f}};
	std::vector<Vec2> star;
	for(int i = 0; i < 5; ++i)
	{
		// Steps two corners at a time, in the order 0, 2, 4, 1, 3, so the edges cross.
		float angle = 2.f * Pi * static_cast<float>(i * 2 % 5) / 5.f;
		star.push_back({std::cos(angle), std::sin(angle)});
	}
	for(const auto *points : {&bowTie, &star})
	{
		const std::vector<int> &triangles = clipper.Triangulate(*points);
		EXPECT_LE(triangles.size() / 3, points->size() - 2);
		// A negative index would turn into a huge unsigned value and fail here as well.
		for(int index : triangles)
			EXPECT_LT(static_cast<std::size_t>(index), points->size());
	}
}

} // namespace
