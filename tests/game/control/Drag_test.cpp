// The drag-to-send gesture through the real pointer path: attack, sweep,
// reinforce, cancel, the recorded target, red circles, and what happens to
// selected areas that change hands or are still sending.
#include "tests/game/fixtures/DragLevel.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <vector>

using fixture::BattleScene;
using fixture::DragLevel;
using fixture::Vec2;

namespace {

// Judges by the first soldier in the list, so it tells where a wave began and not whether later
// soldiers were turned elsewhere; AnAreaStillSendingIsTurnedToTheNewTarget looks at the last
// soldier as well. An area with no soldiers counts as not having sent, which also keeps front()
// off an empty list.
bool Sent(const SpawnSoldier &area, const engine::GameObject &to)
{
	return !area.Soldiers.empty() && (*area.Soldiers.front()).Get<SoldierAttack>().target.Get() == &to;
}

// The tests read this as the sign that no send has counted yet, since the first send removes the
// finger.
bool FingerShown(const BattleScene &scene)
{
	return (*scene.animation)._finger.Get() != nullptr;
}

} // namespace

TEST(Drag, PressOnAnOwnAreaAndLiftOverAnOpponentAttacksIt)
{
	DragLevel level;
	ASSERT_TRUE(FingerShown(level.scene)) << "the tutorial finger shows from match start";
	level.h.PressWorld(DragLevel::At(*level.a));
	level.h.MoveWorld(DragLevel::At(*level.o), 2);
	EXPECT_TRUE(BattleScene::RedCircleShown(*level.o)) << "the target's red circle shows under the finger";
	// Read before the release, so that the null expected afterwards shows a recorded target being
	// cleared and not one that was never set.
	EXPECT_EQ((*level.scene.myArea).Target.Get(), &level.o->Owner());

	level.h.ReleaseWorld(DragLevel::At(*level.o));
	EXPECT_FALSE(BattleScene::RedCircleShown(*level.o));
	EXPECT_TRUE(Sent(*level.a, level.o->Owner()));
	EXPECT_EQ(level.a->Soldiers.size(), 4u) << "the first row leaves at once";
	EXPECT_EQ((*level.scene.myArea).Target.Get(), nullptr) << "a send clears the target";
	EXPECT_TRUE((*level.scene.myArea).spawnSoldiers.empty());
	EXPECT_FALSE(FingerShown(level.scene)) << "the first send removes the finger";
	// The one pulse is A's for joining; neither the hover over O nor the send adds another.
	EXPECT_EQ(level.scene.Pulses(), 1);
}

TEST(Drag, ASweepSendsEveryAreaInJoiningOrderWithOnePulseEach)
{
	DragLevel level;
	// Back over A on the way: an area joins once.
	const std::vector<Vec2> path{DragLevel::At(*level.a), DragLevel::At(*level.b), DragLevel::At(*level.a),
		DragLevel::At(*level.c)};
	level.h.PressWorld(path.front());
	for(std::size_t i = 1; i < path.size(); ++i)
		level.h.MoveWorld(path[i], 3);
	// Plain pointers let a single comparison check the order, the number of areas and that A is
	// not listed twice.
	std::vector<SpawnSoldier *> joined;
	for(const auto &ref : (*level.scene.myArea).spawnSoldiers)
		joined.push_back(ref.Get());
	EXPECT_EQ(joined, (std::vector<SpawnSoldier *>{level.a, level.b, level.c}));
	// Four points were visited but three areas joined, so the return to A gave no pulse.
	EXPECT_EQ(level.scene.Pulses(), 3);

	level.h.MoveWorld(DragLevel::At(*level.n), 3);
	EXPECT_TRUE(BattleScene::RedCircleShown(*level.n));
	level.h.ReleaseWorld(DragLevel::At(*level.n));
	for(SpawnSoldier *area : {level.a, level.b, level.c})
		EXPECT_TRUE(Sent(*area, level.n->Owner())) << area->Owner().Name();
	// Still three: the target N does not join the selection, and sending does not pulse the areas
	// again.
	EXPECT_EQ(level.scene.Pulses(), 3);
}

TEST(Drag, ReleasingOverASelectedAreaReinforcesItFromTheOthers)
{
	DragLevel level;
	// A and B are selected when the pointer comes back to A. The release makes A the target, so B
	// sends to A and A itself is left out.
	level.h.Drag({DragLevel::At(*level.a), DragLevel::At(*level.b), DragLevel::At(*level.a)});
	EXPECT_TRUE(Sent(*level.b, level.a->Owner()));
	EXPECT_TRUE(level.a->Soldiers.empty()) << "the target sends nothing";
	EXPECT_FALSE(FingerShown(level.scene));
	EXPECT_FALSE(level.a->Owner().Get<SelectArea>().IsClick) << "every area leaves the selection on release";
}

TEST(Drag, ReleasingOverTheOnlySelectedAreaSendsNothingButCountsAsASend)
{
	DragLevel level;
	// Over O on the way, so a target is recorded.
	level.h.Drag({DragLevel::At(*level.a), DragLevel::At(*level.o), DragLevel::At(*level.a)});
	EXPECT_TRUE(level.a->Soldiers.empty());
	EXPECT_EQ((*level.scene.myArea).Target.Get(), nullptr);
	EXPECT_FALSE(FingerShown(level.scene));
}

TEST(Drag, FromEmptyGroundNothingMovesAndNoRedCircleShows)
{
	DragLevel level;
	// The press hits no area, so nothing is selected when the pointer reaches O. The red circle
	// depends on that selection, while the recorded target does not.
	level.h.PressWorld(DragLevel::Ground);
	level.h.MoveWorld(DragLevel::At(*level.o), 3);
	EXPECT_FALSE(BattleScene::RedCircleShown(*level.o)) << "no red circle with an empty selection";
	EXPECT_EQ((*level.scene.myArea).Target.Get(), &level.o->Owner()) << "the hover still records it";
	level.h.ReleaseWorld(DragLevel::At(*level.o));
	for(SpawnSoldier *area : {level.a, level.b, level.c})
		EXPECT_TRUE(area->Soldiers.empty());
	EXPECT_FALSE(FingerShown(level.scene)) << "a release over a target is a send, even of nothing";
	EXPECT_EQ((*level.scene.myArea).Target.Get(), nullptr);
	EXPECT_EQ(level.scene.Pulses(), 0);
}

TEST(Drag, ACancelledDragKeepsTheRecordedTarget)
{
	DragLevel level;
	level.h.Drag({DragLevel::At(*level.a), DragLevel::At(*level.o), DragLevel::Ground});
	EXPECT_TRUE(level.a->Soldiers.empty());
	EXPECT_TRUE((*level.scene.myArea).spawnSoldiers.empty());
	EXPECT_TRUE((*level.scene.myArea).selectArea.empty());
	// Lifting over the ground empties the selection but leaves the target naming O, whereas a
	// release over an area would have set it to null.
	EXPECT_EQ((*level.scene.myArea).Target.Get(), &level.o->Owner());
	EXPECT_TRUE(FingerShown(level.scene)) << "nothing was sent";
	EXPECT_FALSE(BattleScene::RedCircleShown(*level.o));
}

TEST(Drag, ASelectedAreaTakenBeforeTheReleaseIsSkipped)
{
	DragLevel level;
	level.h.PressWorld(DragLevel::At(*level.a));
	level.h.MoveWorld(DragLevel::At(*level.b), 3);
	// B joins the selection first and is emptied afterwards, so that a single soldier of Q's is
	// enough to take it while the pointer is still down.
	BattleScene::SetGarrison(*level.b, 0);
	level.scene.Soldier(*level.q, level.b->Owner(), BattleScene::Child(*level.b, 6).Position().XY());
	level.h.MoveWorld(DragLevel::Ground, 50);
	ASSERT_TRUE(level.b->IsEnemy) << "B has changed hands during the drag";
	// Past its capture guard and with soldiers, so only the skip keeps it.
	level.h.MoveWorld(DragLevel::Ground, 70);
	// Without soldiers B would send nothing in any case, and the empty list expected at the end
	// would prove nothing about the skip.
	BattleScene::SetGarrison(*level.b, 5);

	level.h.MoveWorld(DragLevel::At(*level.o), 3);
	level.h.ReleaseWorld(DragLevel::At(*level.o));
	EXPECT_TRUE(Sent(*level.a, level.o->Owner()));
	EXPECT_TRUE(level.b->Soldiers.empty());
}

TEST(Drag, AnAreaStillSendingIsTurnedToTheNewTarget)
{
	DragLevel level;
	// Sixteen soldiers do not all leave in the first row, so the wave is still running when the
	// second drag gives A a new target.
	BattleScene::SetGarrison(*level.a, 16);
	level.h.Drag({DragLevel::At(*level.a), DragLevel::At(*level.o)});
	ASSERT_TRUE(level.a->AttackSecond);
	level.h.Drag({DragLevel::At(*level.a), DragLevel::At(*level.n)});
	EXPECT_EQ(level.a->TargetEnemy.Get(), &level.n->Owner());
	// Lets the rest of the wave leave before the soldiers are counted. The count is an ASSERT
	// because front() and back() below need a filled list.
	level.h.RunFor(1.5f);
	ASSERT_EQ(level.a->Soldiers.size(), 16u) << "one wave, turned, not two";
	// The first soldier left before the turn and keeps O as its target; the last one left after it
	// and heads for N.
	EXPECT_EQ((*level.a->Soldiers.front()).Get<SoldierAttack>().target.Get(), &level.o->Owner());
	EXPECT_EQ((*level.a->Soldiers.back()).Get<SoldierAttack>().target.Get(), &level.n->Owner());
	// Two waves launch 16 as well; a second one would have begun from the
	// garrison left, and its soldiers would carry that smaller wave size.
	for(const auto &soldier : level.a->Soldiers)
		EXPECT_EQ((*soldier).Get<SoldierAttack>().soldier.NumberEnemyAttacking, 16) << (*soldier).Name();
}

TEST(Drag, NothingHappensBeforeTheMatchStarts)
{
	// As during the zoom in: the match-running flag is not set yet and no
	// area lists its launch points.
	DragLevel level(false);
	BattleScene::SetGarrison(*level.a, 8);
	// Created before the press and read after the half second has run, so that an error from a
	// wave begun late is counted too.
	engine::LogCapture log;
	level.h.PressWorld(DragLevel::At(*level.a));
	level.h.MoveWorld(DragLevel::At(*level.o), 3);
	EXPECT_FALSE(level.a->Owner().Get<SelectArea>().IsClick);
	EXPECT_FALSE(BattleScene::RedCircleShown(*level.o));
	level.h.ReleaseWorld(DragLevel::At(*level.o));
	// Gives a wave wrongly begun by the release time to show itself as a flag, a soldier, a
	// smaller garrison or a logged error.
	level.h.RunFor(.5f);
	EXPECT_FALSE(level.a->AttackSecond) << "no wave flag is left set";
	EXPECT_TRUE(level.a->Soldiers.empty());
	// The garrison set before the gesture is untouched, so no soldier was taken from it.
	EXPECT_EQ(level.a->SoldierCount, 8);
	EXPECT_EQ(level.scene.Pulses(), 0);
	EXPECT_EQ(log.Count("", spdlog::level::err), 0) << "no wave failed";
}

TEST(Drag, NothingHappensWhileTheMatchIsDecided)
{
	DragLevel level;
	(*level.scene.ui).IsGameFinish = true;
	level.h.PressWorld(DragLevel::At(*level.a));
	level.h.MoveWorld(DragLevel::At(*level.o), 3);
	EXPECT_FALSE(level.a->Owner().Get<SelectArea>().IsClick);
	EXPECT_FALSE(BattleScene::RedCircleShown(*level.o));
	level.h.ReleaseWorld(DragLevel::At(*level.o));
	EXPECT_TRUE(level.a->Soldiers.empty());
	EXPECT_EQ(level.scene.Pulses(), 0);
	// In a running match a release over a target counts as a send even with nothing selected. Here
	// the finger stays, so this release was not counted at all.
	EXPECT_TRUE(FingerShown(level.scene));
}
