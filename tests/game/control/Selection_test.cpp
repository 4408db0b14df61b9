// A player area's selection component: the line and arrow while dragging,
// the launch points turned toward the finger, the reset on every release,
// the target cleared at an empty garrison, and what it does when it starts.
#include "tests/game/fixtures/DragLevel.h"

#include <gtest/gtest.h>

#include <cmath>

using fixture::BattleScene;
using fixture::DragLevel;
using fixture::Vec2;

namespace {

engine::LineRenderer &Line(const SpawnSoldier &area)
{
	return BattleScene::Child(area, 0).Get<engine::LineRenderer>();
}

engine::GameObject &Arrow(const SpawnSoldier &area)
{
	return BattleScene::Child(area, 1);
}

/// The world direction of an object's up axis.
Vec2 Up(const engine::GameObject &object)
{
	float radians = object.Rotation() * engine::DegToRad;
	return {-std::sin(radians), std::cos(radians)};
}

} // namespace

TEST(Selection, TheLineFollowsTheFingerOnceItLeavesTheArea)
{
	DragLevel level;
	const Vec2 finger{-1.f, -2.f};
	level.h.PressWorld(DragLevel::At(*level.a));
	level.h.MoveWorld(DragLevel::At(*level.a) + Vec2{.1f, .1f}, 3);
	SelectArea &selection = level.a->Owner().Get<SelectArea>();
	EXPECT_TRUE(selection.IsClick);
	EXPECT_FALSE(selection.Touching);
	EXPECT_FALSE(Line(*level.a).Enabled()) << "no line while the finger stays on the area";

	level.h.MoveWorld(finger, 2);
	EXPECT_TRUE(selection.Touching);
	ASSERT_TRUE(Line(*level.a).Enabled());
	engine::GameObject &arrow = Arrow(*level.a);
	EXPECT_TRUE(arrow.ActiveSelf());
	EXPECT_NEAR(Distance2D(arrow.Position(), engine::Vec3(finger)), 0.f, 1e-3f) << "the arrow sits under the finger";
	Vec2 away = (finger - DragLevel::At(*level.a)).Normalized();
	EXPECT_NEAR(Up(arrow).Dot(away), 1.f, 1e-4f) << "and points away from the area";
	EXPECT_EQ(Line(*level.a).start, Line(*level.a).Owner().Position());
	EXPECT_EQ(Line(*level.a).end, arrow.Position());
	engine::GameObject &points = BattleScene::Child(*level.a, 3);
	Vec2 facing = (engine::Vec3(finger) - points.Position()).XY().Normalized();
	EXPECT_NEAR(Up(points).Dot(facing), 1.f, 1e-4f) << "the launch points face the finger";

	// Back over the area: entering does not clear the drag.
	level.h.MoveWorld(DragLevel::At(*level.a), 2);
	EXPECT_TRUE(Line(*level.a).Enabled());
	EXPECT_NEAR(Distance2D(arrow.Position(), level.a->Owner().Position()), 0.f, 1e-3f);
}

TEST(Selection, AnyReleaseResetsTheLineOfEveryOwnArea)
{
	DragLevel level;
	// B is not in the selection but is left drawn, as if by an earlier
	// gesture.
	SelectArea &other = level.b->Owner().Get<SelectArea>();
	other.Touching = true;
	Line(*level.b).SetEnabled(true);
	Arrow(*level.b).SetActive(true);

	level.h.Drag({DragLevel::At(*level.a), {-1.f, -2.f}, DragLevel::Ground});
	for(SpawnSoldier *area : {level.a, level.b, level.c})
	{
		const SelectArea &selection = area->Owner().Get<SelectArea>();
		EXPECT_FALSE(Line(*area).Enabled()) << area->Owner().Name();
		EXPECT_FALSE(Arrow(*area).ActiveSelf()) << area->Owner().Name();
		EXPECT_EQ(Arrow(*area).LocalPosition(), engine::Vec3()) << area->Owner().Name();
		EXPECT_FALSE(selection.IsClick) << area->Owner().Name();
		EXPECT_FALSE(selection.Touching) << area->Owner().Name();
	}
}

namespace {

struct MatchState {
	bool started;
	bool finished;
	bool drawn;
};

class LineWhileDragging : public ::testing::TestWithParam<MatchState> {};

} // namespace

TEST_P(LineWhileDragging, OnlyWhileTheMatchRuns)
{
	const MatchState &c = GetParam();
	DragLevel level(false);
	if(c.started)
		level.Start();
	// Only the line is under test: a decided match also stops the gesture,
	// so the area is put in the selection by hand.
	(*level.scene.ui).IsGameFinish = c.finished;
	level.a->Owner().Get<SelectArea>().IsClick = true;
	level.h.PressWorld(DragLevel::At(*level.a));
	level.h.MoveWorld({-1.f, -2.f}, 3);
	EXPECT_EQ(Line(*level.a).Enabled(), c.drawn);
	EXPECT_EQ(Arrow(*level.a).ActiveSelf(), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(States, LineWhileDragging,
	::testing::Values(MatchState{false, false, false}, MatchState{true, false, true}, MatchState{true, true, false}));

TEST(Selection, AnEmptyGarrisonClearsTheTargetEveryFrame)
{
	DragLevel level;
	SelectArea &selection = level.a->Owner().Get<SelectArea>();
	selection.Target = &level.o->Owner();
	level.scene.Settle(3);
	EXPECT_EQ(selection.Target.Get(), &level.o->Owner()) << "a garrison of 8 keeps it";
	BattleScene::SetGarrison(*level.a, 0);
	level.scene.Settle();
	EXPECT_TRUE(selection.IsCountZero);
	EXPECT_EQ(selection.Target.Get(), nullptr);
}

TEST(Selection, StartGivesTheFirstAreaThePurchasedValuesAndEveryAreaThePlayersColours)
{
	BattleScene scene;
	SpawnSoldier *first = nullptr;
	SpawnSoldier *second = nullptr;
	scene.Load([&] {
		first = &scene.Player("A", {-3.f, -6.f}, 4);
		second = &scene.Player("B", {3.f, -6.f}, 4, false);
		scene.Opponent("O", {0.f, 6.f}, "Red", 1, 0, false);
	});
	engine::KeyValueStore &store = scene.harness.Store();
	store.SetInt("SUCount", 17);
	store.SetFloat("PSTime", 1.5f);
	store.SetInt("PlayerColor", 4);
	store.SetInt("PlayerIcon", 1);
	store.SetInt("SoldierIcon", 2);
	scene.Settle();
	EXPECT_EQ(first->SoldierCount, 17);
	EXPECT_FLOAT_EQ(first->SpawnTime, 1.5f);
	EXPECT_EQ(second->SoldierCount, 4) << "only the first area to start after the flag was reset";
	EXPECT_EQ(store.GetInt("IsGameStart", 0), 1);

	const MapColors entry = fixture::PaletteEntry(4);
	EXPECT_NE((*first->Map).FirstColor, entry.LightColor) << "the colours wait 0.2 s";
	scene.harness.RunFor(.25f);
	for(SpawnSoldier *area : {first, second})
	{
		EXPECT_EQ((*area->Map).FirstColor, entry.LightColor);
		EXPECT_EQ((*area->Map).DarkColor, entry.DarkColor);
		EXPECT_EQ(area->Owner().Get<engine::SpriteRenderer>().sprite, "player1");
		EXPECT_EQ(area->Owner().Get<engine::SpriteRenderer>().color, entry.IconColor);
		EXPECT_EQ(area->SoldierSprite, "soldier2");
	}
}

// A fresh profile: the starting area takes 10 soldiers and 1.2 a second,
// its own default for "PSTime" (the tuning formulas read 1.0).
TEST(Selection, AFreshProfileStartsTheFirstAreaAtTenSoldiersAndOnePointTwo)
{
	BattleScene scene;
	SpawnSoldier *first = nullptr;
	SpawnSoldier *second = nullptr;
	scene.Load([&] {
		first = &scene.Player("A", {-3.f, -6.f}, 4);
		second = &scene.Player("B", {3.f, -6.f}, 4, false);
		scene.Opponent("O", {0.f, 6.f}, "Red", 1, 0, false);
	});
	scene.Settle();
	EXPECT_EQ(first->SoldierCount, 10);
	EXPECT_FLOAT_EQ(first->SpawnTime, 1.2f);
	EXPECT_FLOAT_EQ(second->SpawnTime, 1.f) << "the other area keeps its own rate";
}
