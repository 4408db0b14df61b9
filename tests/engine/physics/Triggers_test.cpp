// Enter reports: when they come, how often, in what order, and what stops
// them.
#include "PhysicsFixture.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <tuple>

using namespace engine;
using namespace physics_test;

namespace {

// "s12"; built with += (GCC 12 warns falsely about "literal" + string at -O3).
std::string Numbered(const char *prefix, std::size_t n)
{
	std::string text = prefix;
	text += std::to_string(n);
	return text;
}

std::string Numbered(const char *prefix, int n)
{
	return Numbered(prefix, static_cast<std::size_t>(n));
}

// Turns off the other shape (an area catching a soldier).
class Catcher : public Component {
public:
	static constexpr const char *ClassName = "PhysicsTestCatcher";
	static void Describe(ClassBuilder<Catcher> &) {}
	bool deactivate = false;

	void OnTriggerEnter(Component &otherShape) override
	{
		if(deactivate)
			otherShape.Owner().SetActive(false);
		else
			otherShape.SetEnabled(false);
	}
};

// Destroys its own object on contact (a soldier in a fight) and notes that
// it ran.
std::vector<std::string> fights;

class SelfDestroyer : public Component {
public:
	static constexpr const char *ClassName = "PhysicsTestSelfDestroyer";
	static void Describe(ClassBuilder<SelfDestroyer> &) {}

	void OnTriggerEnter(Component &) override
	{
		fights.push_back(Owner().Name() + (Owner().IsDestroying() ? " again" : ""));
		GetWorld().Destroy(Owner());
	}
};

class Thrower : public Component {
public:
	static constexpr const char *ClassName = "PhysicsTestThrower";
	static void Describe(ClassBuilder<Thrower> &) {}

	void OnTriggerEnter(Component &) override { throw GameError("handler failed on purpose"); }
};

// Moves its object by a velocity every fixed step, before the physics.
class Mover : public Component {
public:
	static constexpr const char *ClassName = "PhysicsTestMover";
	static void Describe(ClassBuilder<Mover> &) {}
	Vec2 velocity;

protected:
	void FixedUpdate() override
	{
		float dt = GetWorld().DeltaTime();
		Vec3 p = Owner().LocalPosition();
		Owner().SetLocalPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});
	}
};

} // namespace

// --- Moving circles --------------------------------------------------------

struct DistanceCase {
	float distance;
	Lines expected;
};

TEST_F(PhysicsWorld, EnterIsReportedOncePerOverlapAndAgainAfterSeparating)
{
	// Radii 0.5 + 0.5: they overlap while the centres are less than 1 apart.
	const std::vector<DistanceCase> steps = {
		{3.f, {}},
		{1.5f, {}},
		{0.9f, {"a>b", "b>a"}}, // first overlap
		{0.5f, {}},             // still overlapping: no new report
		{0.9f, {}},
		{1.5f, {}},             // apart: forgotten
		{0.99f, {"a>b", "b>a"}}, // overlapping again
		{1.0f, {}},             // touching at exactly the sum is not an overlap
		{0.8f, {"a>b", "b>a"}},
		{0.8f, {}},
	};
	GameObject &a = Circle("a", {0.f, 0.f}, 0.5f);
	GameObject &b = Circle("b", {10.f, 0.f}, 0.5f);
	for(std::size_t i = 0; i < steps.size(); ++i)
	{
		MoveTo(b, {steps[i].distance, 0.f});
		EXPECT_EQ(Step(), steps[i].expected) << "step " << i << " at distance " << steps[i].distance;
	}
	(void)a;
}

TEST_F(PhysicsWorld, ApproachingCirclesMeetAtTheStepTheyFirstOverlap)
{
	// 4 units apart, closing at 10 units/s = 0.2 per step; they overlap once
	// the gap is under 1, i.e. after 16 steps (4 - 16 * 0.2 = 0.8).
	GameObject &a = Circle("a", {0.f, 0.f}, 0.5f);
	GameObject &b = Circle("b", {4.f, 0.f}, 0.5f);
	a.AddComponent<Mover>().velocity = {5.f, 0.f};
	b.AddComponent<Mover>().velocity = {-5.f, 0.f};
	Step(); // the first frame starts the components: no fixed update yet
	std::vector<int> reportedAt;
	for(int step = 1; step <= 40; ++step)
		if(!Step().empty())
			reportedAt.push_back(step);
	// They pass through each other and come apart; one meeting, one report.
	ASSERT_EQ(reportedAt.size(), 1u);
	EXPECT_GE(reportedAt[0], 15);
	EXPECT_LE(reportedAt[0], 16);
	EXPECT_EQ(physics.PairCount(), 0u);
}

// --- Crossing streams against a brute-force oracle ---------------------------

struct StreamCase {
	const char *name;
	float smallRadius; // Physics::SetSmallRadius; 0 = automatic
	int perStream;
	bool areas;
};

void PrintTo(const StreamCase &c, std::ostream *os)
{
	*os << c.name;
}

class CrossingStreams : public PhysicsWorld, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(CrossingStreams, ReportsMatchBruteForce)
{
	const StreamCase &param = GetParam();
	physics.SetSmallRadius(param.smallRadius);
	// Stream A on layer 1 runs east, stream B on layer 2 runs north; soldiers
	// of one stream ignore each other.
	physics.SetLayersCollide(1, 1, false);
	physics.SetLayersCollide(2, 2, false);

	struct Body {
		GameObject *object;
		Vec2 pos, velocity;
		float r;
		int layer;
	};
	std::vector<Body> bodies;
	std::mt19937 random(7);
	std::uniform_real_distribution<float> along(-12.f, -2.f), across(-3.f, 3.f), size(0.1f, 0.3f);
	for(int i = 0; i < param.perStream; ++i)
	{
		Body east{nullptr, {along(random), across(random)}, {3.f, 0.f}, size(random), 1};
		Body north{nullptr, {across(random), along(random)}, {0.f, 3.f}, size(random), 2};
		bodies.push_back(east);
		bodies.push_back(north);
	}
	if(param.areas)
		for(int i = 0; i < 6; ++i)
			bodies.push_back({nullptr, {-4.f + 1.6f * static_cast<float>(i), 0.5f * static_cast<float>(i % 3)}, {}, 1.5f, 3});
	for(std::size_t i = 0; i < bodies.size(); ++i)
		bodies[i].object = &Circle(Numbered("s", i), bodies[i].pos, bodies[i].r, bodies[i].layer);

	const std::size_t n = bodies.size();
	std::vector<char> before(n * n, 0), now(n * n, 0);
	std::size_t total = 0;
	for(int step = 0; step < 240; ++step)
	{
		for(Body &body : bodies)
		{
			body.pos += body.velocity * 0.02f;
			MoveTo(*body.object, body.pos);
		}
		// The oracle: every pair, in the order the physics promises.
		std::vector<std::tuple<float, std::size_t, std::size_t>> fresh;
		std::fill(now.begin(), now.end(), 0);
		std::size_t overlapping = 0;
		for(std::size_t i = 0; i < n; ++i)
			for(std::size_t j = i + 1; j < n; ++j)
			{
				const Body &p = bodies[i], &q = bodies[j];
				if(p.layer == q.layer && p.layer != 3)
					continue; // the layers switched off above
				const float sum = p.r + q.r;
				const float d2 = (p.pos - q.pos).LengthSquared();
				if(d2 < sum * sum)
				{
					now[i * n + j] = 1;
					++overlapping;
					if(!before[i * n + j])
						fresh.emplace_back(d2, i, j);
				}
			}
		std::sort(fresh.begin(), fresh.end());
		Lines expected;
		for(const auto &[d2, i, j] : fresh)
		{
			expected.push_back(bodies[i].object->Name() + ">" + bodies[j].object->Name());
			expected.push_back(bodies[j].object->Name() + ">" + bodies[i].object->Name());
		}
		before.swap(now);
		total += fresh.size();
		ASSERT_EQ(Step(), expected) << "step " << step;
		ASSERT_EQ(physics.PairCount(), overlapping) << "step " << step;
	}
	EXPECT_GT(total, static_cast<std::size_t>(param.perStream)) << "the streams should have met";
}

INSTANTIATE_TEST_SUITE_P(Physics, CrossingStreams,
	::testing::Values(StreamCase{"AutoGrid", 0.f, 60, false}, StreamCase{"AutoGridWithAreas", 0.f, 60, true},
		StreamCase{"EverythingLarge", 0.01f, 40, true}, StreamCase{"EverythingSmall", 50.f, 40, true},
		StreamCase{"FixedLimit", 0.3f, 120, true}),
	[](const ::testing::TestParamInfo<StreamCase> &test) { return std::string(test.param.name); });

// --- Growing and enabling ----------------------------------------------------

TEST_F(PhysicsWorld, GrowingCircleMeetsCirclesOneByOneInOrderOfDistance)
{
	GameObject &scout = Circle("scout", {0.f, 0.f}, 0.1f);
	Circle("far", {0.f, -4.f}, 0.2f);
	Circle("near", {1.f, 0.f}, 0.2f);
	Circle("mid", {-1.5f, 1.5f}, 0.2f); // about 2.12 away
	Circle("third", {0.f, 3.f}, 0.2f);
	EXPECT_EQ(Step(), Lines{});
	Lines met;
	for(int step = 0; step < 20; ++step)
	{
		// Alternately through the setter and the field.
		float grown = Shape(scout).Radius() + 0.25f;
		if(step % 2)
			Shape(scout).SetRadius(grown);
		else
			Shape(scout).radius = grown;
		Lines got = Step();
		EXPECT_LE(got.size(), 2u) << "one new circle per step at this pace";
		for(const std::string &line : got)
			if(line.rfind("scout>", 0) == 0)
				met.push_back(line);
	}
	EXPECT_EQ(met, (Lines{"scout>near", "scout>mid", "scout>third", "scout>far"}));
}

TEST_F(PhysicsWorld, GrowingPastSeveralAtOnceReportsThemNearestFirst)
{
	GameObject &scout = Circle("scout", {0.f, 0.f}, 0.1f);
	Circle("c3", {0.f, -3.f}, 0.2f);
	Circle("c1", {1.f, 0.f}, 0.2f);
	Circle("c2", {-2.f, 0.f}, 0.2f);
	Step();
	Shape(scout).SetRadius(5.f);
	EXPECT_EQ(Step(), (Lines{"scout>c1", "c1>scout", "scout>c2", "c2>scout", "scout>c3", "c3>scout"}));
	Shape(scout).SetRadius(6.f);
	EXPECT_EQ(Step(), Lines{});
}

TEST_F(PhysicsWorld, EnablingACircleOnTopOfOthersReportsEveryOverlap)
{
	Circle("x", {0.5f, 0.f}, 0.5f);
	Circle("y", {-0.2f, 0.f}, 0.5f);
	Circle("z", {0.f, 0.9f}, 0.5f);
	GameObject &late = Circle("late", {0.f, 0.f}, 0.6f);
	Shape(late).SetEnabled(false);
	Step();
	EXPECT_EQ(physics.Shapes(), 3u);
	Shape(late).SetEnabled(true);
	EXPECT_EQ(physics.Shapes(), 4u);
	// x, y and z overlap each other too, but those pairs are old news. The
	// late shape was registered last, so the others hear first.
	EXPECT_EQ(Step(), (Lines{"y>late", "late>y", "x>late", "late>x", "z>late", "late>z"}));
}

TEST_F(PhysicsWorld, FirstStepReportsEveryOverlapNearestFirst)
{
	Circle("a", {0.f, 0.f}, 1.f);
	Circle("b", {1.5f, 0.f}, 1.f);
	Circle("c", {0.f, 0.5f}, 1.f);
	EXPECT_EQ(Step(), (Lines{"a>c", "c>a", "a>b", "b>a", "b>c", "c>b"}));
}

// --- Leaving: disable, deactivate, destroy -----------------------------------

enum class Leave { DisableShape, DeactivateObject, DeactivateParent, RemoveShape, DestroyObject };

struct LeaveCase {
	const char *name;
	Leave how;
};

void PrintTo(const LeaveCase &c, std::ostream *os)
{
	*os << c.name;
}

class Leaving : public PhysicsWorld, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leaving, LeavesNoPairAndComingBackReportsAgain)
{
	GameObject &parent = world.CreateObject("parent");
	GameObject &a = Circle("a", {0.f, 0.f}, 0.5f);
	a.SetParent(&parent);
	Circle("b", {0.5f, 0.f}, 0.5f);
	EXPECT_EQ(Step(), (Lines{"a>b", "b>a"}));
	EXPECT_EQ(physics.PairCount(), 1u);

	switch(GetParam().how)
	{
	case Leave::DisableShape: Shape(a).SetEnabled(false); break;
	case Leave::DeactivateObject: a.SetActive(false); break;
	case Leave::DeactivateParent: parent.SetActive(false); break;
	case Leave::RemoveShape: a.RemoveComponent(Shape(a)); world.Flush(); break;
	case Leave::DestroyObject: world.Destroy(a); world.Flush(); break;
	}
	EXPECT_EQ(physics.Shapes(), 1u);
	EXPECT_EQ(physics.PairCount(), 0u);
	EXPECT_EQ(Step(), Lines{});
	EXPECT_EQ(physics.PairCount(), 0u);

	switch(GetParam().how)
	{
	case Leave::DisableShape: Shape(a).SetEnabled(true); break;
	case Leave::DeactivateObject: a.SetActive(true); break;
	case Leave::DeactivateParent: parent.SetActive(true); break;
	case Leave::RemoveShape: a.AddComponent<CircleShape>().radius = 0.5f; break;
	case Leave::DestroyObject: Circle("a", {0.f, 0.f}, 0.5f); break; // takes the freed slot
	}
	EXPECT_EQ(physics.Shapes(), 2u);
	// Registered anew, after b: b hears first now.
	EXPECT_EQ(Step(), (Lines{"b>a", "a>b"}));
	EXPECT_EQ(Step(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Physics, Leaving,
	::testing::Values(LeaveCase{"DisableShape", Leave::DisableShape}, LeaveCase{"DeactivateObject", Leave::DeactivateObject},
		LeaveCase{"DeactivateParent", Leave::DeactivateParent}, LeaveCase{"RemoveShape", Leave::RemoveShape},
		LeaveCase{"DestroyObject", Leave::DestroyObject}),
	[](const ::testing::TestParamInfo<LeaveCase> &test) { return std::string(test.param.name); });

TEST_F(PhysicsWorld, LeavingAndComingBackBetweenTwoStepsStillReports)
{
	GameObject &a = Circle("a", {0.f, 0.f}, 0.5f);
	Circle("b", {0.5f, 0.f}, 0.5f);
	Step();
	Shape(a).SetEnabled(false);
	Shape(a).SetEnabled(true);
	EXPECT_EQ(Step(), (Lines{"b>a", "a>b"}));
}

TEST_F(PhysicsWorld, ASlotFreedByAHandlerIsNotConfusedWithItsNextOccupant)
{
	GameObject &area = Circle("area", {0.f, 0.f}, 1.f);
	area.AddComponent<Catcher>();
	Circle("soldier", {0.5f, 0.f}, 0.2f);
	EXPECT_EQ(Step(), (Lines{"area>soldier", "soldier>area"}));
	// The caught soldier's slot is free now; a newcomer on the same spot
	// takes it and must be reported, not mistaken for the old pair.
	Circle("fresh", {0.5f, 0.f}, 0.2f);
	EXPECT_EQ(Step(), (Lines{"area>fresh", "fresh>area"}));
}

TEST_F(PhysicsWorld, RenumberingTheSlotsAfterManyRegistrationsKeepsEveryPair)
{
	GameObject &a = Circle("a", {0.f, 0.f}, 0.5f);
	Circle("b", {0.2f, 0.f}, 0.5f);
	std::vector<GameObject *> loners;
	for(int i = 0; i < 12; ++i)
		loners.push_back(&Circle(Numbered("l", i), {10.f * static_cast<float>(i + 1), 50.f}, 0.5f));
	EXPECT_EQ(Step(), (Lines{"a>b", "b>a"}));
	// Enough shapes registered anew that the step renumbers the slots.
	for(GameObject *loner : loners)
	{
		Shape(*loner).SetEnabled(false);
		Shape(*loner).SetEnabled(true);
	}
	EXPECT_EQ(Step(), Lines{});
	EXPECT_EQ(physics.PairCount(), 1u);
	// The pair a-b still stands after the renumbering; a new one is new.
	MoveTo(*loners[3], {-0.3f, 0.f});
	EXPECT_EQ(Step(), (Lines{"a>l3", "l3>a", "b>l3", "l3>b"}));
	EXPECT_EQ(Step(), Lines{});
	Shape(a).SetEnabled(false);
	EXPECT_EQ(physics.PairCount(), 1u);
	Shape(a).SetEnabled(true);
	EXPECT_EQ(Step(), (Lines{"b>a", "a>b", "l3>a", "a>l3"}));
}

// --- Filters -----------------------------------------------------------------

TEST_F(PhysicsWorld, LayersThatDoNotCollideNeverPair)
{
	physics.SetLayersCollide(3, 4, false);
	EXPECT_FALSE(physics.LayersCollide(4, 3));
	EXPECT_TRUE(physics.LayersCollide(3, 3));
	EXPECT_TRUE(physics.LayersCollide(0, 31));
	Circle("p3", {0.f, 0.f}, 0.5f, 3);
	Circle("q4", {0.1f, 0.f}, 0.5f, 4);
	Circle("r3", {0.f, 0.6f}, 0.5f, 3);
	EXPECT_EQ(Step(), (Lines{"p3>r3", "r3>p3"}));
	EXPECT_THROW(physics.SetLayersCollide(32, 0, true), GameError);
	EXPECT_THROW(physics.LayersCollide(-1, 0), GameError);
}

TEST_F(PhysicsWorld, ChangingLayerAtRunTimeIsReadEachStep)
{
	physics.SetLayersCollide(1, 2, false);
	Circle("area", {0.f, 0.f}, 1.f, 1);
	GameObject &soldier = Circle("soldier", {0.5f, 0.f}, 0.2f, 1);
	EXPECT_EQ(Step(), (Lines{"area>soldier", "soldier>area"}));
	soldier.SetLayer(2);
	EXPECT_EQ(Step(), Lines{});
	EXPECT_EQ(physics.PairCount(), 0u);
	soldier.SetLayer(1);
	EXPECT_EQ(Step(), (Lines{"area>soldier", "soldier>area"}));
}

TEST_F(PhysicsWorld, TwoShapesOnOneObjectNeverPair)
{
	GameObject &twin = Circle("twin", {0.f, 0.f}, 0.5f);
	twin.AddComponent<CircleShape>().radius = 0.4f;
	EXPECT_EQ(Step(), Lines{});
	EXPECT_EQ(physics.PairCount(), 0u);
	// Another object meets each of the two shapes: two pairs.
	Circle("other", {0.2f, 0.f}, 0.1f);
	EXPECT_EQ(Step(), (Lines{"twin>other", "other>twin", "twin>other", "other>twin"}));
	EXPECT_EQ(physics.PairCount(), 2u);
}

struct GroupCase {
	const char *name;
	int first, second;
	bool pair;
};

void PrintTo(const GroupCase &c, std::ostream *os)
{
	*os << c.name;
}

class Grouping : public PhysicsWorld, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(Grouping, ShapesOfOneNonZeroGroupNeverPair)
{
	Shape(Circle("a", {0.f, 0.f}, 0.5f)).SetGroup(GetParam().first);
	Shape(Circle("b", {0.2f, 0.f}, 0.5f)).SetGroup(GetParam().second);
	EXPECT_EQ(Step(), (GetParam().pair ? Lines{"a>b", "b>a"} : Lines{}));
	EXPECT_EQ(physics.PairCount(), GetParam().pair ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Physics, Grouping,
	::testing::Values(GroupCase{"BothUngrouped", 0, 0, true}, GroupCase{"OneUngrouped", 0, 3, true},
		GroupCase{"TwoGroups", 1, 2, true}, GroupCase{"OneGroup", 2, 2, false},
		GroupCase{"OneNegativeGroup", -1, -1, false}),
	[](const ::testing::TestParamInfo<GroupCase> &test) { return std::string(test.param.name); });

TEST_F(PhysicsWorld, GroupsAreReadEachStepAndCopiedWithTheShape)
{
	GameObject &a = Circle("a", {0.f, 0.f}, 0.5f);
	GameObject &b = Circle("b", {0.2f, 0.f}, 0.5f);
	Shape(a).SetGroup(1);
	Shape(b).SetGroup(2);
	EXPECT_EQ(Step(), (Lines{"a>b", "b>a"}));
	// Joining a's group drops the pair; leaving it, still overlapping, is a
	// new overlap.
	Shape(b).SetGroup(1);
	EXPECT_EQ(Step(), Lines{});
	EXPECT_EQ(physics.PairCount(), 0u);
	Shape(b).SetGroup(0);
	EXPECT_EQ(Step(), (Lines{"a>b", "b>a"}));
	// A copy keeps its group, so it meets neither the original nor a.
	Shape(b).SetGroup(1);
	GameObject &copy = world.Instantiate(b);
	copy.SetName("copy");
	EXPECT_EQ(Shape(copy).Group(), 1);
	EXPECT_EQ(Step(), Lines{});
}

// --- Delivery ------------------------------------------------------------------

struct CatchCase {
	const char *name;
	bool deactivate;
};

void PrintTo(const CatchCase &c, std::ostream *os)
{
	*os << c.name;
}

class Catching : public PhysicsWorld, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(Catching, AReportIsSkippedWhenAnEarlierHandlerSwitchedItsShapeOff)
{
	// The soldier sits in two contact circles; the nearer catches it first
	// and switches it off, so the farther one never hears of it.
	physics.SetLayersCollide(1, 1, false); // the areas ignore each other
	GameObject &nearArea = Circle("near", {0.3f, 0.f}, 1.f, 1);
	GameObject &farArea = Circle("far", {-0.6f, 0.f}, 1.f, 1);
	nearArea.AddComponent<Catcher>().deactivate = GetParam().deactivate;
	farArea.AddComponent<Catcher>().deactivate = GetParam().deactivate;
	Circle("soldier", {0.f, 0.f}, 0.2f);
	// The soldier's own half of the first report still runs.
	EXPECT_EQ(Step(), (Lines{"near>soldier", "soldier>near"}));
	EXPECT_EQ(physics.PairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Physics, Catching,
	::testing::Values(CatchCase{"DisableShape", false}, CatchCase{"DeactivateObject", true}),
	[](const ::testing::TestParamInfo<CatchCase> &test) { return std::string(test.param.name); });

TEST_F(PhysicsWorld, BothSoldiersOfAPairRunTheirHandler)
{
	fights.clear();
	GameObject &red = Circle("red", {0.f, 0.f}, 0.2f);
	GameObject &blue = Circle("blue", {0.3f, 0.f}, 0.2f);
	red.AddComponent<SelfDestroyer>();
	blue.AddComponent<SelfDestroyer>();
	Ref<GameObject> redRef(red), blueRef(blue);
	EXPECT_EQ(Step(), (Lines{"red>blue", "blue>red"}));
	// Red destroyed itself first; blue's handler ran all the same.
	EXPECT_EQ(fights, (Lines{"red", "blue"}));
	EXPECT_FALSE(redRef);
	EXPECT_FALSE(blueRef);
	EXPECT_EQ(physics.Shapes(), 0u);
}

TEST_F(PhysicsWorld, ObjectsPendingDestructionStillGetTheirReports)
{
	fights.clear();
	GameObject &red = Circle("red", {0.f, 0.f}, 0.2f);
	GameObject &blue = Circle("blue", {0.3f, 0.f}, 0.2f);
	red.AddComponent<SelfDestroyer>();
	blue.AddComponent<SelfDestroyer>();
	// A second blue soldier, a little farther, touches red in the same step:
	// by its turn red is pending destruction, and still hears of it (the
	// game's fight rule decides what that means).
	GameObject &blue2 = Circle("blue2", {-0.35f, 0.f}, 0.2f);
	blue2.AddComponent<SelfDestroyer>();
	EXPECT_EQ(Step(), (Lines{"red>blue", "blue>red", "red>blue2", "blue2>red"}));
	EXPECT_EQ(fights, (Lines{"red", "blue", "red again", "blue2"}));
	EXPECT_EQ(physics.Shapes(), 0u);
}

TEST_F(PhysicsWorld, AThrowingHandlerEndsOnlyItself)
{
	LogCapture capture;
	GameObject &a = world.CreateObject("a");
	a.AddComponent<CircleShape>().radius = 0.5f;
	a.AddComponent<Thrower>();
	a.AddComponent<TriggerLog>();
	Circle("b", {0.2f, 0.f}, 0.5f);
	EXPECT_EQ(Step(), (Lines{"a>b", "b>a"}));
	EXPECT_EQ(capture.Count("OnTriggerEnter"), 1);
	EXPECT_EQ(capture.Count("handler failed on purpose"), 1);
}

TEST_F(PhysicsWorld, EveryComponentOfBothObjectsHearsOfIt)
{
	GameObject &a = Circle("a", {0.f, 0.f}, 0.5f);
	a.AddComponent<TriggerLog>();
	Circle("b", {0.2f, 0.f}, 0.5f);
	EXPECT_EQ(Step(), (Lines{"a>b", "a>b", "b>a"}));
}

// Does not override OnTriggerEnter.
class Deaf : public Component {
public:
	static constexpr const char *ClassName = "PhysicsTestDeaf";
	static void Describe(ClassBuilder<Deaf> &) {}
};

TEST_F(PhysicsWorld, ComponentsThatDoNotListenArePassedOverAndListenersStillHear)
{
	GameObject &a = world.CreateObject("a");
	a.AddComponent<CircleShape>().radius = 0.5f;
	Deaf &before = a.AddComponent<Deaf>();
	TriggerLog &listener = a.AddComponent<TriggerLog>();
	a.AddComponent<Deaf>();
	a.AddComponent<TriggerLog>();
	EXPECT_TRUE(before.HearsTriggers());
	Circle("b", {0.2f, 0.f}, 0.5f);
	Circle("c", {-0.3f, 0.f}, 0.5f);
	// Two reports each reach both of a's listeners, in component order,
	// though the deaf ones were marked at the first.
	EXPECT_EQ(Step(), (Lines{"a>b", "a>b", "b>a", "a>c", "a>c", "c>a", "b>c", "c>b"}));
	EXPECT_FALSE(before.HearsTriggers());
	EXPECT_FALSE(Shape(a).HearsTriggers());
	EXPECT_TRUE(listener.HearsTriggers());
}

// --- Scale and offset ----------------------------------------------------------

struct ScaleCase {
	const char *name;
	Vec3 scale;
	Vec3 parentScale;
	float distance; // between the two centres along x
	bool overlaps;
};

void PrintTo(const ScaleCase &c, std::ostream *os)
{
	*os << c.name;
}

class Scaling : public PhysicsWorld, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(Scaling, WorldRadiusFollowsTheLargestLossyScale)
{
	const ScaleCase &c = GetParam();
	// Radius 0.5 scaled; the other circle is a point-sized 0.01.
	GameObject &parent = world.CreateObject("parent");
	parent.SetLocalScale(c.parentScale);
	GameObject &big = Circle("big", {0.f, 0.f}, 0.5f);
	big.SetParent(&parent, false);
	big.SetLocalScale(c.scale);
	Circle("dot", {c.distance, 0.f}, 0.01f);
	EXPECT_EQ(!Step().empty(), c.overlaps);
	const float expected = 0.5f * std::max(std::fabs(c.scale.x * c.parentScale.x), std::fabs(c.scale.y * c.parentScale.y));
	EXPECT_FLOAT_EQ(Shape(big).WorldRadius(), expected);
}

INSTANTIATE_TEST_SUITE_P(Physics, Scaling,
	::testing::Values(ScaleCase{"Unscaled", {1.f, 1.f, 1.f}, {1.f, 1.f, 1.f}, 0.52f, false},
		ScaleCase{"UnscaledInside", {1.f, 1.f, 1.f}, {1.f, 1.f, 1.f}, 0.45f, true},
		ScaleCase{"Doubled", {2.f, 2.f, 1.f}, {1.f, 1.f, 1.f}, 0.95f, true},
		ScaleCase{"DoubledOutside", {2.f, 2.f, 1.f}, {1.f, 1.f, 1.f}, 1.05f, false},
		ScaleCase{"LargestAxisOutside", {0.5f, 3.f, 1.f}, {1.f, 1.f, 1.f}, 1.55f, false},
		ScaleCase{"LargestAxisWins", {0.5f, 3.f, 1.f}, {1.f, 1.f, 1.f}, 1.45f, true},
		ScaleCase{"Negative", {-2.f, 1.f, 1.f}, {1.f, 1.f, 1.f}, 0.95f, true},
		ScaleCase{"ParentScales", {1.f, 1.f, 1.f}, {4.f, 4.f, 1.f}, 1.95f, true},
		ScaleCase{"ParentShrinks", {2.f, 2.f, 1.f}, {0.25f, 0.25f, 1.f}, 0.3f, false}),
	[](const ::testing::TestParamInfo<ScaleCase> &test) { return std::string(test.param.name); });

TEST_F(PhysicsWorld, OffsetIsInLocalSpace)
{
	GameObject &a = Circle("a", {0.f, 0.f}, 0.2f);
	Shape(a).SetOffset({2.f, 0.f});
	a.SetLocalRotation(90.f);
	a.SetLocalScale({1.5f, 1.5f, 1.f});
	Circle("b", {0.f, 3.f}, 0.2f); // offset turned to +y and scaled: (0, 3)
	EXPECT_EQ(Step(), (Lines{"a>b", "b>a"}));
	EXPECT_NEAR(Shape(a).WorldCenter().x, 0.f, 1e-5f);
	EXPECT_NEAR(Shape(a).WorldCenter().y, 3.f, 1e-5f);
}

// --- Odds and ends ---------------------------------------------------------------

TEST(PhysicsService, AShapeWithoutAPhysicsServiceDoesNothingAndSaysSoOnce)
{
	LogCapture capture;
	World world;
	world.CreateObject("a").AddComponent<CircleShape>();
	world.CreateObject("b").AddComponent<CircleShape>();
	world.Step(0.02f);
	EXPECT_FALSE(world.Find("a")->Get<CircleShape>().Registered());
	EXPECT_EQ(capture.Count("no Physics service"), 1);
}

TEST(PhysicsService, CopiesOfATemplateRegisterWhenTheyWake)
{
	Physics physics;
	World world;
	world.AddSystem(physics);
	world.SetService<Physics>(&physics);
	GameObject &prefab = world.CreateTemplate("soldier");
	prefab.AddComponent<CircleShape>().radius = 0.25f;
	EXPECT_EQ(physics.Shapes(), 0u);
	GameObject &copy = world.Instantiate(prefab, Vec3{1.f, 2.f, 0.f});
	EXPECT_EQ(physics.Shapes(), 1u);
	EXPECT_TRUE(copy.Get<CircleShape>().Registered());
	EXPECT_FLOAT_EQ(copy.Get<CircleShape>().radius, 0.25f);
	EXPECT_FALSE(prefab.Get<CircleShape>().Registered());
}

TEST(PhysicsService, APhysicsGoneBeforeItsShapesIsLetGo)
{
	auto physics = std::make_unique<Physics>();
	World world;
	world.SetService<Physics>(physics.get());
	world.CreateObject("a").AddComponent<CircleShape>();
	physics.reset();
	world.SetService<Physics>(nullptr);
	EXPECT_FALSE(world.Find("a")->Get<CircleShape>().Registered());
	// The world's teardown then calls OnDisable, which must not reach it.
}

TEST(PhysicsService, LayerMaskSetsTheListedBits)
{
	EXPECT_EQ(Physics::LayerMask({}), 0u);
	EXPECT_EQ(Physics::LayerMask({0, 3, 31}), 0x80000009u);
	EXPECT_THROW(Physics::LayerMask({32}), GameError);
}

// --- Determinism -------------------------------------------------------------------

namespace {

Lines Battle(std::uint32_t seed)
{
	Physics physics;
	World world;
	world.AddSystem(physics);
	world.SetService<Physics>(&physics);
	physics.SetLayersCollide(1, 1, false);
	physics.SetLayersCollide(2, 2, false);
	std::mt19937 random(seed);
	std::uniform_real_distribution<float> spread(-5.f, 5.f), speed(-2.f, 2.f);
	for(int i = 0; i < 150; ++i)
	{
		GameObject &o = world.CreateObject(Numbered("s", i));
		o.SetLocalPosition({spread(random), spread(random), 0.f});
		o.SetLayer(1 + i % 2);
		o.AddComponent<CircleShape>().radius = 0.15f;
		o.AddComponent<TriggerLog>();
		o.AddComponent<Mover>().velocity = {speed(random), speed(random)};
		if(i % 3 == 0)
			o.AddComponent<SelfDestroyer>();
	}
	GameObject &area = world.CreateObject("area");
	area.AddComponent<CircleShape>().radius = 1.5f;
	area.AddComponent<TriggerLog>();
	area.AddComponent<Catcher>();
	journal.clear();
	for(int frame = 0; frame < 120; ++frame)
	{
		journal.push_back(Numbered("frame ", frame));
		world.Step(0.02f);
	}
	return journal;
}

} // namespace

TEST(PhysicsDeterminism, TwoIdenticalRunsGiveTheSameReportsInTheSameOrder)
{
	Lines first = Battle(11);
	Lines second = Battle(11);
	EXPECT_GT(first.size(), 200u);
	EXPECT_EQ(first, second);
}
