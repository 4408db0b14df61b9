// Found by the long play with a wandering pointer: a component that a
// capture adds to an area is reached before its own start has run, by the
// pointer leaving the area or by the next capture resetting the player's
// line. Neither may fail: the capture and the pointer report must go through.
#include "tests/game/fixtures/DragLevel.h"

#include "engine/core/Log.h"
#include "game/control/Enemy.h"

#include <gtest/gtest.h>

using fixture::BattleScene;
using fixture::DragLevel;

TEST(Recapture, PointerLeavingAnAreaJustTakenByAnOpponentIsHeardQuietly)
{
	DragLevel level;
	SpawnSoldier &taken = *level.b;
	BattleScene::SetGarrison(taken, 0);
	// A drag from another own area, held over the area's own circle, outside
	// its contact circle.
	level.h.PressWorld(DragLevel::At(*level.a));
	level.h.MoveWorld(DragLevel::At(taken) + fixture::Vec2{.65f, 0.f}, 2);
	ASSERT_EQ(level.h.GetInput().Hovered(), &taken.Owner());
	level.scene.Soldier(*level.o, taken.Owner(), BattleScene::Child(taken, 6).Position().XY());

	engine::LogCapture log;
	ASSERT_TRUE(level.h.RunUntil([&] { return taken.Owner().TryGet<Enemy>() != nullptr; }, 120));
	const Enemy &added = taken.Owner().Get<Enemy>();
	ASSERT_FALSE(added.Started());
	// The next frame reports the pointer leaving before it starts the new component.
	level.h.MoveWorld(DragLevel::Ground, 2);
	level.h.ReleaseWorld(DragLevel::Ground);

	EXPECT_EQ(log.Count("failed"), 0);
	EXPECT_TRUE(added.Started());
	EXPECT_FALSE(BattleScene::Child(taken, 5).ActiveSelf()) << "no red circle left on the taken area";
}

TEST(Recapture, ASelectionLostBeforeItsStartResetsWithoutItsLine)
{
	DragLevel level;
	engine::GameObject &area = level.o->Owner();
	SelectArea &selection = area.AddComponent<SelectArea>();
	selection.IsClick = true;
	ASSERT_FALSE(selection.Started());

	EXPECT_NO_THROW(selection.ResetLine());
	EXPECT_FALSE(selection.IsClick);

	level.h.Step();
	ASSERT_TRUE(selection.Started());
	BattleScene::Child(*level.o, 0).Get<engine::LineRenderer>().SetEnabled(true);
	selection.ResetLine();
	EXPECT_FALSE(BattleScene::Child(*level.o, 0).Get<engine::LineRenderer>().Enabled());
}
