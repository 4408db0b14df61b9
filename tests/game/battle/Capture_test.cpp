// Arrivals at owned areas: reinforcement, wear, capture with the whole
// identity of the capturing side, the one-second guard, and what a capture
// does to the components, waves and lines of the area.
#include "tests/game/fixtures/BattleScene.h"

#include <gtest/gtest.h>

#include <vector>

using fixture::BattleScene;
using fixture::Vec2;

namespace {

// Player A, opponents O (Red, side 1) and Q (Blue, side 2), and a player
// area B outside the level's starting list to send reinforcements. Nobody
// attacks on their own.
struct Battlefield {
	// Load runs the lambda that fills in the four pointers; Settle and StartMatch follow, so a
	// test begins with the match under way. The pointers lead into objects the scene holds and are
	// of use only while this struct lives.
	Battlefield()
	{
		scene.Load([&] {
			player = &scene.Player("A", {-4.f, -6.f}, 0);
			red = &scene.Opponent("O", {0.f, 6.f}, "Red", 1, 0, false);
			blue = &scene.Opponent("Q", {4.f, 0.f}, "Blue", 2, 0, false);
			spare = &scene.Player("B", {4.f, -6.f}, 0, false);
		});
		scene.Settle();
		scene.StartMatch();
	}

	/// n soldiers of from's side land in to's circle now and are resolved
	/// together, ArrivalTime later.
	void Deliver(SpawnSoldier &from, SpawnSoldier &to, int n)
	{
		// All n are created before time moves on, so their arrivals fall together; calling this n
		// times instead would let each soldier land before the next one is sent.
		for(int i = 0; i < n; ++i)
			scene.Soldier(from, to.Owner(), BattleScene::Child(to, 6).Position().XY());
		scene.harness.RunFor(scene.ArrivalTime());
	}

	// side is 0 for the player, 1 for Red and 2 for Blue; at() throws on an index outside the
	// list.
	int Tally(int side) { return (*scene.ui).PlayersoldierCount.at(static_cast<std::size_t>(side)); }

	BattleScene scene;
	SpawnSoldier *player = nullptr;
	SpawnSoldier *red = nullptr;
	SpawnSoldier *blue = nullptr;
	SpawnSoldier *spare = nullptr;
};

} // namespace

TEST(Arrival, OwnSideReinforcesPastTheCapWithoutRestartingProduction)
{
	Battlefield field;
	SpawnSoldier &area = *field.player;
	BattleScene::SetGarrison(area, 50);
	area.MaxSoldierCount = 50;
	field.scene.Settle();
	area.AgainSoldierSpawn();
	ASSERT_FALSE(area.enumerator.Running()) << "full: production ended at once";
	// Aimed on purpose, so that the empty target below is the arrival's doing.
	area.Owner().Get<SelectArea>().Target = &field.red->Owner();

	// The garrison equals the cap of 50, so 53 shows that reinforcements are added in full and not
	// cut off at it.
	field.Deliver(*field.spare, area, 3);
	EXPECT_EQ(area.SoldierCount, 53);
	EXPECT_EQ(BattleScene::Label(area), "53");
	EXPECT_TRUE(area.attacking);
	EXPECT_FALSE(area.enumerator.Running());
	EXPECT_TRUE(area.Owner().Child(4).Get<engine::Image>().Enabled()) << "the full marker stays";
	EXPECT_EQ(area.Owner().Get<SelectArea>().Target.Get(), nullptr);
	EXPECT_EQ(field.scene.Plays("sfx/DamageSound"), 3);
	EXPECT_EQ(field.scene.Pulses(), 0) << "reinforcing does not vibrate";
}

// A garrison of 3 goes 2, 1, 0 and then stays 0: the third soldier empties the area but Red keeps
// it, and the fourth finds nobody and takes it.
TEST(Arrival, CaptureNeedsOneSoldierMoreThanTheGarrisonAndTakesTheWholeSide)
{
	Battlefield field;
	SpawnSoldier &area = *field.red;
	SpawnSoldier &attacker = *field.player;
	BattleScene::SetGarrison(area, 3);
	// No production on either side while the tallies are compared.
	area.ResetValue();
	attacker.ResetValue();
	// Read before the capture, because these two have to come through it unchanged while the other
	// colours and sprites are taken over.
	const engine::Color bar = (*area.Map).BarColor;
	const engine::Ref<engine::GameObject> template_ = area.Soldier;
	const int redTally = field.Tally(1);
	const int playerTally = field.Tally(0);

	std::vector<int> garrisons;
	std::vector<std::string> owners;
	// One soldier per delivery, so the owner and the garrison can be recorded after each arrival.
	for(int i = 0; i < 4; ++i)
	{
		field.Deliver(attacker, area, 1);
		garrisons.push_back(area.SoldierCount);
		owners.push_back(area.Owner().Tag());
	}
	EXPECT_EQ(garrisons, (std::vector<int>{2, 1, 0, 0}));
	EXPECT_EQ(owners, (std::vector<std::string>{"Red", "Red", "Red", "Player"}));

	engine::GameObject &object = area.Owner();
	EXPECT_EQ(object.Layer(), BattleLayer::Player);
	EXPECT_EQ(area.PlayerIndex, 0);
	EXPECT_FALSE(area.IsEnemy);
	EXPECT_NE(object.TryGet<SelectArea>(), nullptr);
	EXPECT_EQ(object.TryGet<Enemy>(), nullptr);
	EXPECT_EQ(area.MySprite, attacker.MySprite);
	EXPECT_EQ(object.Get<engine::SpriteRenderer>().sprite, attacker.MySprite);
	EXPECT_EQ(area.SoldierSprite, attacker.SoldierSprite);
	EXPECT_EQ(area.MaxSoldierCount, attacker.MaxSoldierCount);
	EXPECT_FLOAT_EQ(area.SpawnTime, attacker.SpawnTime);
	EXPECT_EQ((*area.Map).FirstColor, (*attacker.Map).FirstColor);
	EXPECT_EQ((*area.Map).DarkColor, (*attacker.Map).DarkColor);
	EXPECT_EQ((*area.Map).IconColor, (*attacker.Map).IconColor);
	EXPECT_EQ(object.Get<engine::SpriteRenderer>().color, (*attacker.Map).IconColor);
	EXPECT_EQ((*area.Map).BarColor, bar) << "the bar colour stays";
	EXPECT_EQ(area.Soldier, template_) << "and so does the soldier template";

	EXPECT_EQ(area.SoldierCount, 0) << "the capturing soldier is spent";
	EXPECT_TRUE(area.enumerator.Running()) << "production restarts for the new owner";
	EXPECT_TRUE(area.IsGameFinish) << "the capture guard is set";
	// Red loses one defender to each of the first three soldiers. The fourth met an empty
	// garrison, so the player's loss is one higher.
	EXPECT_EQ(field.Tally(1), redTally - 3);
	EXPECT_EQ(field.Tally(0), playerTally - 4) << "every soldier that arrived is lost to its side";
	EXPECT_EQ(field.scene.Pulses(), 4);
	EXPECT_EQ(field.scene.Plays("sfx/DamageSound"), 4);
}

TEST(Arrival, ForOneSecondAfterACaptureOnlyTheNewOwnerCanChangeTheGarrison)
{
	Battlefield field;
	SpawnSoldier &area = *field.red;
	// With nobody inside, one soldier is enough to capture.
	BattleScene::SetGarrison(area, 0);
	area.ResetValue();
	field.Deliver(*field.player, area, 1);
	ASSERT_EQ(area.Owner().Tag(), "Player");
	// One soldier in 100 s: production stays out of the counts below.
	area.SpawnTime = .01f;
	// The capture has already started production, so it is restarted to run at the new rate.
	area.AgainSoldierSpawn();
	field.blue->ResetValue();
	const int blueTally = field.Tally(2);

	// Both land 0.63 s into the guard: the hostile one first.
	field.scene.Soldier(*field.blue, area.Owner(), BattleScene::Child(area, 6).Position().XY());
	// The order matters: the hostile soldier meets an empty garrison and would capture it if the
	// guard were not set; then the player's soldier brings the count to 1.
	field.scene.Soldier(*field.spare, area.Owner(), BattleScene::Child(area, 6).Position().XY());
	field.scene.harness.RunFor(field.scene.ArrivalTime());
	EXPECT_EQ(area.SoldierCount, 1) << "the hostile soldier was spent against the guard";
	EXPECT_EQ(area.Owner().Tag(), "Player");
	EXPECT_EQ(field.Tally(2), blueTally - 1);
	EXPECT_TRUE(area.IsGameFinish);

	// 0.63 s plus 0.4 s is just past the guard's one second.
	field.scene.harness.RunFor(.4f);
	EXPECT_FALSE(area.IsGameFinish) << "cleared 1 s after the capture";
	// The garrison is 1, so it takes two: the first soldier removes the defender, the second
	// captures.
	field.Deliver(*field.blue, area, 2);
	EXPECT_EQ(area.Owner().Tag(), "Blue") << "once the guard is clear the area can change hands again";
	EXPECT_EQ(area.PlayerIndex, 2);
}

namespace {

enum class Taking { PlayerTakesOpponent, OpponentTakesPlayer, OpponentTakesOpponent };

class ControlComponents : public ::testing::TestWithParam<Taking> {};

} // namespace

TEST_P(ControlComponents, FollowTheCapturingSide)
{
	Battlefield field;
	// The defaults are the PlayerTakesOpponent case; the branches replace only what differs.
	SpawnSoldier *from = field.player;
	SpawnSoldier *to = field.red;
	if(GetParam() == Taking::OpponentTakesPlayer)
	{
		from = field.blue;
		to = field.player;
	}
	else if(GetParam() == Taking::OpponentTakesOpponent)
		from = field.blue;
	BattleScene::SetGarrison(*to, 0);
	to->ResetValue();
	// Kept for comparing addresses only. When the player captures, the component is removed and
	// this pointer must not be followed.
	const Enemy *before = to->Owner().TryGet<Enemy>();

	field.Deliver(*from, *to, 1);
	field.scene.Settle();
	engine::GameObject &area = to->Owner();
	const bool player = GetParam() == Taking::PlayerTakesOpponent;
	EXPECT_EQ(area.Layer(), from->Owner().Layer());
	EXPECT_EQ(area.Tag(), from->Owner().Tag());
	EXPECT_EQ(to->PlayerIndex, from->PlayerIndex);
	EXPECT_EQ(to->IsEnemy, !player);
	EXPECT_EQ(area.TryGet<SelectArea>() != nullptr, player);
	EXPECT_EQ(area.TryGet<Enemy>() != nullptr, !player);
	if(GetParam() == Taking::OpponentTakesPlayer)
	{
		EXPECT_TRUE(to->AttackEnumator.Running()) << "an opponent's new area gets an attack timer";
	}
	if(GetParam() == Taking::OpponentTakesOpponent)
	{
		EXPECT_EQ(area.TryGet<Enemy>(), before) << "between opponents the components stay";
	}
	if(player)
	{
		EXPECT_EQ(to->TargetEnemy.Get(), nullptr);
	}
}

INSTANTIATE_TEST_SUITE_P(Sides, ControlComponents,
	::testing::Values(Taking::PlayerTakesOpponent, Taking::OpponentTakesPlayer, Taking::OpponentTakesOpponent));

TEST(Arrival, ASoldierThatPassesBesideItsTargetTurnsBackAndLands)
{
	Battlefield field;
	SpawnSoldier &target = *field.red;
	// On the course from A to O but 1.2 to the side, as a row leaves from a
	// launch point a drag turned: it passes O's contact circle untouched.
	const engine::Vec2 from = field.player->Owner().Position().XY();
	const engine::Vec2 to = target.Owner().Position().XY();
	// along is the unit vector of the march and side is it turned a quarter clockwise. From (-4,
	// -6) to (0, 6) along is about (0.32, 0.95) and side (0.95, -0.32), so the soldier starts near
	// (0.82, 4.67), one unit short of O's centre and 1.2 beside it.
	const engine::Vec2 along = (to - from) / (to - from).Length();
	const engine::Vec2 side{along.y, -along.x};
	engine::GameObject &soldier = field.scene.Soldier(*field.player, target.Owner(), to + side * 1.2f - along, 3.5f);
	field.scene.harness.RunFor(4.f);
	const engine::Vec3 at = soldier.Position();
	// collect tells that the target caught the soldier, the inactive object that it also landed;
	// the two messages separate these failures.
	EXPECT_TRUE(soldier.Get<SoldierAttack>().collect) << "still marching at " << at.x << ", " << at.y;
	EXPECT_FALSE(soldier.ActiveSelf()) << "caught but never landed";
}

TEST(Capture, ThePlayerTakingAnAreaMidWaveStopsItsWave)
{
	Battlefield field;
	SpawnSoldier &area = *field.red;
	BattleScene::SetGarrison(area, 8);
	// Hosted by the area's Enemy, so the routine ends with that component when the player's
	// capture removes it.
	engine::RoutineHandle wave =
		area.Owner().Get<Enemy>().StartRoutine(area.Attack(&field.player->Owner()));
	// Landing at 0.63 s, after both rows have left and before the wave ends.
	field.Deliver(*field.player, area, 1);
	// The 8 soldiers have all marched off by now, leaving a garrison of 0, so one arrival
	// captures.
	ASSERT_EQ(area.Owner().Tag(), "Player");
	EXPECT_EQ(wave.Status(), engine::RoutineStatus::Stopped) << "the wave ran under the removed Enemy";
	// Time enough for the wave to finish if it were still running; IsAttacking staying true shows
	// it was not resumed.
	field.scene.harness.RunFor(2.f);
	EXPECT_TRUE(area.IsAttacking) << "its end steps never ran";
	EXPECT_EQ(area.Soldiers.size(), 8u);
}

TEST(Capture, APlayersWaveGoesOnAfterItsAreaChangesHands)
{
	Battlefield field;
	SpawnSoldier &area = *field.player;
	BattleScene::SetGarrison(area, 8);
	// Sent by the gesture, so hosted by the drag controller.
	engine::Harness &h = field.scene.harness;
	h.Drag({engine::Harness::Pos(area.Owner()), engine::Harness::Pos(field.red->Owner())});
	ASSERT_EQ(area.Soldiers.size(), 4u);
	// Landing after both rows have left, before the wave ends.
	field.Deliver(*field.blue, area, 1);
	ASSERT_EQ(area.Owner().Tag(), "Blue");
	ASSERT_TRUE(area.IsAttacking) << "taken mid-wave";
	// Unlike the opponent's wave, this one has a host the capture leaves alone, so its last steps
	// run and clear the flag.
	h.RunFor(.5f);
	EXPECT_FALSE(area.IsAttacking) << "the wave ran to its end under its new owner";
	EXPECT_EQ(area.Soldiers.size(), 8u);
}

TEST(Capture, AnOpponentTakingADraggedAreaResetsItsLineFirst)
{
	Battlefield field;
	SpawnSoldier &area = *field.player;
	BattleScene::SetGarrison(area, 0);
	area.ResetValue();
	engine::Harness &h = field.scene.harness;
	h.PressWorld(engine::Harness::Pos(area.Owner()));
	h.MoveWorld({-1.f, -2.f}, 3);
	engine::LineRenderer &line = BattleScene::Child(area, 0).Get<engine::LineRenderer>();
	ASSERT_TRUE(line.Enabled()) << "dragging away from the area draws its line";
	ASSERT_TRUE(BattleScene::Child(area, 1).ActiveSelf());

	for(int i = 0; i < 2; ++i)
		field.scene.Soldier(*field.blue, area.Owner(), BattleScene::Child(area, 6).Position().XY());
	// The button stays down while the soldiers land, so the capture happens in the middle of the
	// drag.
	h.MoveWorld({-1.f, -2.5f}, 45);
	ASSERT_EQ(area.Owner().Tag(), "Blue");
	EXPECT_FALSE(line.Enabled());
	EXPECT_FALSE(BattleScene::Child(area, 1).ActiveSelf()) << "the arrow is hidden";
	EXPECT_EQ(area.Owner().TryGet<SelectArea>(), nullptr);
	ASSERT_NE(area.Owner().TryGet<Enemy>(), nullptr);

	// Letting go over an opponent would normally send the wave; this area has lost its SelectArea
	// by then, so nothing marches.
	h.ReleaseWorld(engine::Harness::Pos(field.red->Owner()));
	h.RunFor(.5f);
	EXPECT_TRUE(area.Soldiers.empty()) << "an area that changed hands during the drag is not sent";
}
