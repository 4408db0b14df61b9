// Point queries: which shape is under a point, with layer masks and the rule
// for overlapping circles.
#include "PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// Turns a miss into text, so a case can expect "(none)" in the same way as a name.
std::string NameOf(const CircleShape *shape)
{
	return shape ? shape->Owner().Name() : std::string("(none)");
}

struct PointCase {
	// Becomes part of the test's name, so it must be unique in the suite and hold only letters and
	// digits.
	const char *name;
	Vec2 point;
	std::uint32_t mask;
	std::string expected;
};

// GoogleTest finds this by argument type; without it, a failure would print the case as raw bytes.
void PrintTo(const PointCase &c, std::ostream *os)
{
	*os << c.name;
}

class PointQuery : public PhysicsWorld, public ::testing::WithParamInterface<PointCase> {
protected:
	void SetUp() override
	{
		// "wide" (layer 1) covers "left" and "right" (layer 2) partly.
		Circle("wide", {0.f, 0.f}, 2.f, 1);
		// Along the x axis "wide" spans -2 to 2, "left" -2.5 to -0.5 and "right" 0.5 to 2.5, so
		// each small circle shares a strip with "wide" and also reaches past it.
		Circle("left", {-1.5f, 0.f}, 1.f, 2);
		Circle("right", {1.5f, 0.f}, 1.f, 2);
		Circle("lone", {10.f, 0.f}, 0.5f, 5);
	}
};

} // namespace

TEST_P(PointQuery, NearestCentreWinsWithinTheMask)
{
	const PointCase &c = GetParam();
	EXPECT_EQ(NameOf(physics.OverlapPoint(c.point, c.mask)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Physics, PointQuery,
	::testing::Values(PointCase{"Centre", {0.f, 0.f}, Physics::AllLayers, "wide"},
		PointCase{"NearerToLeft", {-1.2f, 0.f}, Physics::AllLayers, "left"},
		PointCase{"NearerToWide", {-0.6f, 0.f}, Physics::AllLayers, "wide"},
		PointCase{"MaskSkipsWide", {-0.6f, 0.f}, Physics::LayerMask({2}), "left"},
		PointCase{"MaskSkipsSmall", {1.5f, 0.f}, Physics::LayerMask({1}), "wide"},
		PointCase{"OnlyWideThere", {0.f, 1.9f}, Physics::LayerMask({2}), "(none)"},
		PointCase{"EdgeIsInside", {10.5f, 0.f}, Physics::AllLayers, "lone"},
		PointCase{"JustOutside", {10.f, 0.51f}, Physics::AllLayers, "(none)"},
		PointCase{"EmptyMask", {10.f, 0.f}, 0u, "(none)"},
		PointCase{"Nowhere", {50.f, 50.f}, Physics::AllLayers, "(none)"}),
	[](const ::testing::TestParamInfo<PointCase> &test) { return std::string(test.param.name); });

// Both circles share a centre, so distance never separates them and only registration order can.
// No step runs here: enabling and disabling must show in the very next query.
TEST_F(PhysicsWorld, AtEqualDistanceTheMostRecentlyRegisteredShapeWins)
{
	GameObject &first = Circle("first", {0.f, 0.f}, 1.f);
	Circle("second", {0.f, 0.f}, 0.5f);
	EXPECT_EQ(NameOf(physics.OverlapPoint({0.2f, 0.f})), "second");
	// Enabled again, the first counts as registered after the second.
	Shape(first).SetEnabled(false);
	EXPECT_EQ(NameOf(physics.OverlapPoint({0.2f, 0.f})), "second");
	Shape(first).SetEnabled(true);
	EXPECT_EQ(NameOf(physics.OverlapPoint({0.2f, 0.f})), "first");
	// Outside the smaller one only the larger contains the point.
	Shape(first).SetEnabled(false);
	Shape(first).SetEnabled(true);
	// 0.7 lies beyond the second circle's radius of 0.5, so a later registration could not help it
	// here.
	EXPECT_EQ(NameOf(physics.OverlapPoint({0.7f, 0.f})), "first");
}

TEST_F(PhysicsWorld, OverlapPointAllListsEveryShapeInTheSameOrder)
{
	Circle("a", {0.f, 0.f}, 3.f);
	Circle("b", {1.f, 0.f}, 3.f);
	Circle("c", {0.f, 0.f}, 3.f);
	// At 0.1 from the point this would come first in the list, so its absence shows that the mask
	// was applied.
	Circle("masked", {0.5f, 0.f}, 3.f, 4);
	Circle("far", {9.f, 0.f}, 1.f);
	// Starts with two stale entries, to show that the query replaces the contents and does not
	// append to them.
	std::vector<CircleShape *> found{nullptr, nullptr};
	EXPECT_EQ(physics.OverlapPointAll({0.4f, 0.f}, ~Physics::LayerMask({4}), found), 3u);
	std::vector<std::string> names;
	for(CircleShape *shape : found)
		names.push_back(NameOf(shape));
	// a and c are as near as each other (0.4); c was registered later.
	EXPECT_EQ(names, (std::vector<std::string>{"c", "a", "b"}));
	// A miss must empty the list too, or the three shapes found before would remain.
	EXPECT_EQ(physics.OverlapPointAll({20.f, 0.f}, Physics::AllLayers, found), 0u);
	EXPECT_TRUE(found.empty());
}

TEST_F(PhysicsWorld, QueriesSeeCurrentPositionsAndRadiiNotTheLastStep)
{
	GameObject &a = Circle("a", {0.f, 0.f}, 0.5f);
	// The only step in this test; every later change must be seen without another one.
	Step();
	MoveTo(a, {5.f, 0.f});
	EXPECT_EQ(physics.OverlapPoint({0.f, 0.f}), nullptr);
	EXPECT_EQ(NameOf(physics.OverlapPoint({5.2f, 0.f})), "a");
	Shape(a).SetRadius(1.f);
	EXPECT_EQ(NameOf(physics.OverlapPoint({5.9f, 0.f})), "a");
	a.SetLocalScale({2.f, 2.f, 1.f});
	// The scale multiplies the radius: 1 times 2 reaches from x = 5 to 7, so 6.9 is now inside.
	EXPECT_EQ(NameOf(physics.OverlapPoint({6.9f, 0.f})), "a");
	a.SetLayer(7);
	EXPECT_EQ(physics.OverlapPoint({5.f, 0.f}, Physics::LayerMask({0})), nullptr);
	EXPECT_EQ(NameOf(physics.OverlapPoint({5.f, 0.f}, Physics::LayerMask({7}))), "a");
}

TEST_F(PhysicsWorld, DisabledOrInactiveShapesAreNotFound)
{
	GameObject &a = Circle("a", {0.f, 0.f}, 0.5f);
	Shape(a).SetEnabled(false);
	EXPECT_EQ(physics.OverlapPoint({0.f, 0.f}), nullptr);
	Shape(a).SetEnabled(true);
	// The shape is enabled again first, so only the inactive object can explain the miss that
	// follows.
	a.SetActive(false);
	EXPECT_EQ(physics.OverlapPoint({0.f, 0.f}), nullptr);
	a.SetActive(true);
	EXPECT_EQ(NameOf(physics.OverlapPoint({0.f, 0.f})), "a");
}
