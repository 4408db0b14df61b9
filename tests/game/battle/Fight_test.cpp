// Marching soldiers: the march and its heading, fights between sides
// through the real physics, freezing, and a soldier whose target is gone.
#include "tests/game/fixtures/BattleScene.h"

#include <gtest/gtest.h>

#include <cmath>

using fixture::BattleScene;
using fixture::Vec2;

namespace {

// Player A and opponent B face each other on the x axis; neither attacks on
// its own.
struct Duel {
	// The pointers are filled while the scene loads, before StartMatch, and lead into objects that
	// scene holds.
	Duel()
	{
		scene.Load([&] {
			player = &scene.Player("A", {-3.f, 0.f}, 0);
			opponent = &scene.Opponent("B", {3.f, 0.f}, "Red", 1, 0, false);
		});
		scene.Settle();
		scene.StartMatch();
	}

	BattleScene scene;
	SpawnSoldier *player = nullptr;
	SpawnSoldier *opponent = nullptr;
};

/// The unit vector of an object's up axis in the world.
Vec2 Up(const engine::GameObject &object)
{
	// Rotation() is in degrees. Up at rotation 0 is (0, 1), and turning it by r gives (-sin r, cos
	// r), so 90 degrees points to (-1, 0).
	float radians = object.Rotation() * engine::DegToRad;
	return {-std::sin(radians), std::cos(radians)};
}

} // namespace

TEST(Fight, TwoSoldiersMeetingHeadOnBothDie)
{
	Duel duel;
	// One soldier on each side, so a single fight settles both waves.
	BattleScene::SetGarrison(*duel.player, 1);
	BattleScene::SetGarrison(*duel.opponent, 1);
	(*duel.scene.myArea).StartRoutine(duel.player->Attack(&duel.opponent->Owner()));
	duel.opponent->Owner().Get<Enemy>().StartRoutine(duel.opponent->Attack(&duel.player->Owner()));
	// StartRoutine runs Attack as far as its first wait, so the soldiers already exist here. A Ref
	// is kept because it turns false once its object is destroyed, which a plain reference cannot
	// show.
	engine::Ref<engine::GameObject> ours = duel.player->Soldiers.at(0);
	engine::Ref<engine::GameObject> theirs = duel.opponent->Soldiers.at(0);
	ASSERT_EQ(duel.scene.Marching(0), 1u);
	ASSERT_EQ(duel.scene.Marching(1), 1u);

	duel.scene.harness.RunFor(.25f);
	// On the march each soldier's up axis points at its target.
	for(const engine::Ref<engine::GameObject> &soldier : {ours, theirs})
	{
		const SoldierAttack &attack = (*soldier).Get<SoldierAttack>();
		Vec2 toTarget = ((*attack.target).Position() - (*soldier).Position()).XY().Normalized();
		// The dot product of two unit vectors reaches 1 only when they point the same way.
		EXPECT_NEAR(Up(*soldier).Dot(toTarget), 1.f, 1e-4f) << (*soldier).Name();
	}
	// Still short of each other, so the headings above were read before the fight.
	EXPECT_LT((*ours).Position().x, (*theirs).Position().x);

	duel.scene.harness.RunFor(1.f);
	EXPECT_FALSE(ours) << "destroyed at the end of the frame they met";
	EXPECT_FALSE(theirs);
	EXPECT_EQ(duel.scene.Marching(0), 0u);
	EXPECT_EQ(duel.scene.Marching(1), 0u);
	EXPECT_EQ(duel.opponent->Owner().Tag(), "Red") << "nobody reached an area";
	EXPECT_EQ(duel.player->Owner().Tag(), "Player");
}

TEST(Fight, ASoldierTouchingTwoEnemiesInOneStepTakesExactlyOneAlong)
{
	Duel duel;
	engine::GameObject &home = duel.player->Owner();
	engine::GameObject &away = duel.opponent->Owner();
	engine::Ref<engine::GameObject> first = duel.scene.Soldier(*duel.opponent, home, {0.f, 4.f});
	engine::Ref<engine::GameObject> second = duel.scene.Soldier(*duel.opponent, home, {.5f, 4.f});
	duel.scene.harness.RunFor(.4f);
	ASSERT_EQ((*first).Tag(), "Red") << "both enemies are armed";

	// Armed last, between them: its shape comes on overlapping both, so both
	// pairs begin in the same fixed step.
	engine::Ref<engine::GameObject> lone = duel.scene.Soldier(*duel.player, away, {.25f, 4.f});
	duel.scene.harness.RunFor(.4f);
	EXPECT_FALSE(lone);
	// The lone soldier was placed 0.25 from each enemy. Which of them dies is left open, so the
	// check counts the destroyed ones and wants exactly 1.
	EXPECT_EQ(static_cast<int>(!first) + static_cast<int>(!second), 1) << "one soldier costs one soldier";
	EXPECT_EQ(duel.scene.Marching(0), 0u);
	EXPECT_EQ(duel.scene.Marching(1), 1u);
}

TEST(Fight, SoldiersOfOneSideCrossEachOther)
{
	Duel duel;
	engine::GameObject &away = duel.opponent->Owner();
	engine::Ref<engine::GameObject> a = duel.scene.Soldier(*duel.player, away, {0.f, 4.f});
	engine::Ref<engine::GameObject> b = duel.scene.Soldier(*duel.player, away, {.1f, 4.f});
	// 0.1 apart they overlap from the start, and 0.5 s is longer than the 0.4 s other tests allow
	// for arming.
	duel.scene.harness.RunFor(.5f);
	EXPECT_TRUE(a);
	EXPECT_TRUE(b);
	EXPECT_EQ(duel.scene.Marching(0), 2u);
}

TEST(Fight, ArmedSoldiersShareTheirSidesPhysicsGroupSoTheirPairsAreNeverMade)
{
	Duel duel;
	engine::GameObject &home = duel.player->Owner();
	engine::GameObject &away = duel.opponent->Owner();
	engine::Ref<engine::GameObject> a = duel.scene.Soldier(*duel.player, away, {0.f, 4.f});
	engine::Ref<engine::GameObject> b = duel.scene.Soldier(*duel.player, away, {.1f, 4.f});
	// Placed 8 units away on the other side of the axis, so that it lives long enough to be asked
	// for its group.
	engine::Ref<engine::GameObject> enemy = duel.scene.Soldier(*duel.opponent, home, {0.f, -4.f});
	duel.scene.harness.RunFor(.4f);
	const int ours = (*a).Get<engine::CircleShape>().Group();
	const int theirs = (*enemy).Get<engine::CircleShape>().Group();
	// 0 stands for no group: SetGroup(0) below is how b leaves it.
	EXPECT_NE(ours, 0);
	EXPECT_NE(theirs, 0);
	EXPECT_NE(ours, theirs);
	EXPECT_EQ((*b).Get<engine::CircleShape>().Group(), ours);
	// One group per tag, whoever asks.
	EXPECT_EQ(SoldierGroup("Player"), ours);
	EXPECT_EQ(SoldierGroup("Red"), theirs);
	// a and b overlap, yet make a pair only once b leaves the group, and
	// then still march on side by side.
	engine::Physics &physics = duel.scene.harness.GetPhysics();
	// Other shapes may already be touching, so the test looks for a growth of one instead of a
	// fixed count.
	const std::size_t pairs = physics.PairCount();
	(*b).Get<engine::CircleShape>().SetGroup(0);
	duel.scene.harness.RunFor(.04f);
	EXPECT_EQ(physics.PairCount(), pairs + 1);
	EXPECT_TRUE(a);
	EXPECT_TRUE(b);
}

TEST(March, SoldierStopFreezesPositionAndHeading)
{
	Duel duel;
	engine::GameObject &soldier = duel.scene.Soldier(*duel.player, duel.opponent->Owner(), {-2.f, 3.f}, 5.f);
	duel.scene.Settle(2);
	(*duel.scene.ui).SoldierStop = true;
	engine::Vec3 position = soldier.Position();
	float heading = soldier.Rotation();
	duel.scene.harness.RunFor(.5f);
	// Compared exactly, since a frozen soldier must not move at all.
	EXPECT_EQ(soldier.Position(), position);
	EXPECT_EQ(soldier.Rotation(), heading);
	(*duel.scene.ui).SoldierStop = false;
	duel.scene.harness.RunFor(.1f);
	// 0.1 s at 5 units a second is 0.5 units; the tolerance of 0.1 is worth 0.02 s of march.
	EXPECT_NEAR(Distance2D(soldier.Position(), position), .5f, .1f) << "5 units a second once released";
}

TEST(March, ASoldierCrossesTheCirclesOfAreasItIsNotSentTo)
{
	BattleScene scene;
	SpawnSoldier *player = nullptr;
	SpawnSoldier *target = nullptr;
	EmptyArea *between = nullptr;
	scene.Load([&] {
		player = &scene.Player("A", {-4.f, 0.f}, 0);
		target = &scene.Opponent("B", {4.f, 0.f}, "Red", 1, 0, false);
		between = &scene.Neutral("N", {0.f, 0.f});
	});
	scene.Settle();
	scene.StartMatch();
	BattleScene::SetGarrison(*target, 5);
	// Stops production, so that the final count of 4 can only be 5 less the one soldier.
	target->ResetValue();
	engine::GameObject &soldier = scene.Soldier(*player, target->Owner(), {-2.f, 0.f}, 5.f);
	// 0.6 s at 5 units a second carries the soldier from x = -2 to about 1, past N at 0 and short
	// of B at 4.
	scene.harness.RunFor(.6f);
	ASSERT_GT(soldier.Position().x, 0.f) << "past the middle of N";
	EXPECT_EQ(between->FirstSoldierCount, 10);
	EXPECT_TRUE(soldier.ActiveSelf());
	EXPECT_FALSE(soldier.Get<SoldierAttack>().collect);
	scene.harness.RunFor(1.f);
	EXPECT_FALSE(soldier.ActiveSelf()) << "caught by its own target";
	EXPECT_EQ(target->SoldierCount, 4);
}

TEST(March, ASoldierWhoseTargetIsGoneStopsMarching)
{
	BattleScene scene;
	SpawnSoldier *player = nullptr;
	SpawnSoldier *doomed = nullptr;
	scene.Load([&] {
		player = &scene.Player("A", {-3.f, -5.f}, 0);
		scene.Opponent("B", {3.f, 5.f}, "Red", 1, 0, false);
		doomed = &scene.Player("C", {3.f, -5.f}, 0, false);
	});
	scene.Settle();
	scene.StartMatch();
	engine::GameObject &soldier = scene.Soldier(*player, doomed->Owner(), {-2.f, -5.f}, 5.f);
	// Some 2 of the 5 units to the target are covered by then, so the soldier is armed but has not
	// arrived.
	scene.harness.RunFor(.4f);
	ASSERT_EQ(scene.Marching(0), 1u);
	ASSERT_TRUE(soldier.Get<engine::CircleShape>().Registered()) << "armed";
	// doomed dangles once the object is destroyed; soldier stays usable because its own object is
	// only switched off.
	scene.world.Destroy(doomed->Owner());
	scene.Settle(2);
	EXPECT_FALSE(soldier.ActiveSelf()) << "deactivated, not destroyed";
	EXPECT_FALSE(soldier.Get<engine::CircleShape>().Registered());
	EXPECT_EQ(scene.Marching(0), 0u) << "it no longer counts as on the march";
}
