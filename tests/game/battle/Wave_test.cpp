// Attack waves: rows of four 0.3 s apart, the remainder, reinforcements
// during a wave, the capture guard, the player's wave flag and the
// opponents' timer.
#include "tests/game/fixtures/BattleScene.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using fixture::BattleScene;
using fixture::Vec2;

namespace {

constexpr float Frame = 1.f / 60.f;

// Player area A sends to opponent O far away; a second player area B is
// there to reinforce A.
struct WaveLevel {
	WaveLevel()
	{
		scene.Load([&] {
			area = &scene.Player("A", {-4.f, -6.f}, 0);
			helper = &scene.Player("B", {4.f, -6.f}, 0, false);
			target = &scene.Opponent("O", {0.f, 7.f}, "Red", 1, 10, false);
		});
		scene.Settle();
		area->SpawnTime = 1.f;
		scene.StartMatch();
	}

	double Now() const { return scene.world.GetTime().time; }

	/// The wave, hosted by the drag controller as a player's wave is.
	engine::RoutineHandle Send()
	{
		return (*scene.myArea).StartRoutine(area->Attack(&target->Owner()));
	}

	/// Launch groups (time since start, soldiers) and the time the wave
	/// ended, watching frame by frame for at most three seconds.
	struct Record {
		std::vector<std::pair<double, int>> groups;
		double ended = -1.;
	};
	Record Watch(double started, const engine::RoutineHandle &wave, std::size_t launchedBefore = 0)
	{
		Record record;
		std::size_t seen = area->Soldiers.size();
		if(seen > launchedBefore)
			record.groups.emplace_back(0., static_cast<int>(seen - launchedBefore));
		for(int frame = 0; frame < 180 && wave.Running(); ++frame)
		{
			scene.Settle();
			if(area->Soldiers.size() > seen)
				record.groups.emplace_back(Now() - started, static_cast<int>(area->Soldiers.size() - seen));
			seen = area->Soldiers.size();
			if(!wave.Running())
				record.ended = Now() - started;
		}
		return record;
	}

	BattleScene scene;
	SpawnSoldier *area = nullptr;
	SpawnSoldier *helper = nullptr;
	SpawnSoldier *target = nullptr;
};

struct WaveCase {
	int garrison;
	std::vector<std::pair<double, int>> groups;
	double ended;
};

class Waves : public ::testing::TestWithParam<WaveCase> {};

} // namespace

TEST_P(Waves, RowsOfFourThenTheRest)
{
	const WaveCase &c = GetParam();
	WaveLevel level;
	BattleScene::SetGarrison(*level.area, c.garrison);
	double started = level.Now();
	engine::RoutineHandle wave = level.Send();
	EXPECT_FALSE(level.area->enumerator.Running()) << "production stops for the wave";
	WaveLevel::Record record = level.Watch(started, wave);

	ASSERT_EQ(record.groups.size(), c.groups.size());
	for(std::size_t i = 0; i < c.groups.size(); ++i)
	{
		EXPECT_NEAR(record.groups[i].first, c.groups[i].first, Frame + 1e-4) << "group " << i;
		EXPECT_EQ(record.groups[i].second, c.groups[i].second) << "group " << i;
	}
	EXPECT_NEAR(record.ended, c.ended, Frame + 1e-4);
	EXPECT_EQ(level.area->SoldierCount, 0);
	EXPECT_FALSE(level.area->IsAttacking);
	EXPECT_FALSE(level.area->AttackSecond);
	EXPECT_TRUE(level.area->enumerator.Running()) << "production restarts at the wave's end";
	EXPECT_EQ(level.scene.Marching(0), static_cast<std::size_t>(c.garrison));
	EXPECT_EQ(level.scene.Plays("sfx/FindSoldier"), c.garrison) << "one sound per player soldier sent";
}

INSTANTIATE_TEST_SUITE_P(Garrisons, Waves,
	::testing::Values(WaveCase{9, {{0., 4}, {.3, 4}, {.6, 1}}, 1.2}, WaveCase{3, {{0., 3}}, .6},
		WaveCase{4, {{0., 4}}, .6}));

TEST(Wave, AnEmptyGarrisonSendsNothingAndProductionGoesOn)
{
	WaveLevel level;
	BattleScene::SetGarrison(*level.area, 0);
	engine::RoutineHandle wave = level.Send();
	EXPECT_FALSE(wave.Running());
	EXPECT_FALSE(level.area->AttackSecond);
	EXPECT_TRUE(level.area->enumerator.Running());
	level.scene.harness.RunFor(1.05f);
	EXPECT_EQ(level.area->SoldierCount, 1);
	EXPECT_TRUE(level.area->Soldiers.empty());
}

namespace {

struct ReinforcementCase {
	int arriving;
	int lastGroup;
	int left;
};

class MidWave : public ::testing::TestWithParam<ReinforcementCase> {};

} // namespace

TEST_P(MidWave, ReinforcementsGoWithTheLastGroupOfAtMostThree)
{
	const ReinforcementCase &c = GetParam();
	WaveLevel level;
	BattleScene::SetGarrison(*level.area, 8);
	// Soldiers of A's side standing in A's circle arrive about 0.65 s after
	// they appear: made 0.2 s before the wave, they land between its second
	// row and its last group.
	engine::Vec2 centre = BattleScene::Child(*level.area, 6).Position().XY();
	for(int i = 0; i < c.arriving; ++i)
		level.scene.Soldier(*level.helper, level.area->Owner(), centre);
	level.scene.harness.RunFor(.2f);
	double started = level.Now();
	engine::RoutineHandle wave = level.Send();
	WaveLevel::Record record = level.Watch(started, wave);

	ASSERT_EQ(record.groups.size(), 3u);
	EXPECT_EQ(record.groups[0].second, 4);
	EXPECT_EQ(record.groups[1].second, 4);
	EXPECT_NEAR(record.groups[2].first, .6, Frame + 1e-4);
	EXPECT_EQ(record.groups[2].second, c.lastGroup);
	EXPECT_EQ(level.area->SoldierCount, c.left);
	EXPECT_EQ(level.area->count, 8) << "each soldier carries the garrison the wave began with";
	EXPECT_EQ((*level.area->Soldiers.back()).Get<SoldierAttack>().soldier.NumberEnemyAttacking, 8);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, MidWave, ::testing::Values(ReinforcementCase{2, 2, 0}, ReinforcementCase{4, 3, 1}));

TEST(Wave, UnderTheCaptureGuardAWaveOnlyStopsProduction)
{
	WaveLevel level;
	SpawnSoldier &area = *level.area;
	BattleScene::SetGarrison(area, 6);
	area.SpawnTime = 2.f;
	area.IsGameFinish = true;
	engine::RoutineHandle wave = level.Send();
	EXPECT_FALSE(wave.Running());
	EXPECT_TRUE(area.Soldiers.empty());
	EXPECT_TRUE(area.AttackSecond);
	EXPECT_FALSE(area.enumerator.Running());

	area.IsFinishChange();
	// The player's wave flag clears by itself after 5 / SpawnTime seconds.
	level.scene.harness.RunFor(2.4f);
	EXPECT_TRUE(area.AttackSecond);
	level.scene.harness.RunFor(.2f);
	EXPECT_FALSE(area.AttackSecond);
	EXPECT_EQ(area.SoldierCount, 6) << "production stays stopped until a wave ends";

	// The next wave's end restarts it.
	wave = level.Send();
	level.scene.harness.RunFor(1.f);
	EXPECT_FALSE(wave.Running());
	EXPECT_TRUE(area.enumerator.Running());
}

TEST(Wave, RedirectTurnsTheRestOfAWaveAndKeepsLaunchedSoldiersOnCourse)
{
	WaveLevel level;
	SpawnSoldier &area = *level.area;
	BattleScene::SetGarrison(area, 8);
	engine::RoutineHandle wave = level.Send();
	engine::GameObject &first = *area.Soldiers.front();
	engine::Vec3 firstCourse = first.Get<SoldierAttack>().direction;

	area.GetTargetDirection(&level.helper->Owner());
	EXPECT_EQ(area.TargetEnemy.Get(), &level.helper->Owner());
	EXPECT_EQ(area.Soldiers.size(), 4u) << "no second wave: the running one is turned";
	level.scene.harness.RunFor(.35f);
	ASSERT_EQ(area.Soldiers.size(), 8u);
	EXPECT_EQ(first.Get<SoldierAttack>().direction, firstCourse);
	EXPECT_EQ(first.Get<SoldierAttack>().target.Get(), &level.target->Owner());
	const SoldierAttack &later = (*area.Soldiers.back()).Get<SoldierAttack>();
	EXPECT_EQ(later.target.Get(), &level.helper->Owner());
	EXPECT_EQ(later.direction, level.helper->Owner().Position() - area.Owner().Position());
	EXPECT_TRUE(wave.Running());
}

TEST(OpponentTimer, FiresAWholeTenToFifteenSecondsAfterProductionStartsAndAfterEachWave)
{
	std::set<int> delays;
	for(std::uint64_t seed = 1; seed <= 6; ++seed)
	{
		BattleScene scene(fixture::Settings(Frame, seed));
		SpawnSoldier *opponent = nullptr;
		SpawnSoldier *player = nullptr;
		// O's nearest rival is P, which holds out; Q, far away, never attacks.
		scene.Load([&] {
			player = &scene.Player("P", {0.f, 0.f}, 5);
			opponent = &scene.Opponent("O", {0.f, 6.f}, "Red", 1, 10);
			scene.Opponent("Q", {-5.f, -8.f}, "Blue", 2, 10, false);
		});
		// The discovery circles settle during the menu.
		scene.harness.RunFor(4.f);
		scene.StartMatch();
		BattleScene::SetGarrison(*player, 500);
		double from = scene.world.GetTime().time;
		for(int wave = 0; wave < 2; ++wave)
		{
			std::size_t launched = opponent->Soldiers.size();
			ASSERT_TRUE(scene.harness.RunUntil([&] { return opponent->Soldiers.size() > launched; }, 60 * 20))
				<< "seed " << seed << ", wave " << wave;
			double delay = scene.world.GetTime().time - from;
			int whole = static_cast<int>(delay + .5);
			EXPECT_NEAR(delay, whole, Frame + 1e-4) << "seed " << seed << ", wave " << wave;
			EXPECT_GE(whole, 10);
			EXPECT_LE(whole, 15);
			delays.insert(whole);
			// The next timer starts when this wave ends.
			ASSERT_TRUE(scene.harness.RunUntil([&] { return !opponent->IsAttacking; }, 60 * 5));
			from = scene.world.GetTime().time;
		}
	}
	EXPECT_GT(delays.size(), 1u) << "the delay is drawn, not fixed";
}

// The whole range, both ends included: many timers started together fire
// at every whole second from 10 to 15 and at no other.
TEST(OpponentTimer, DrawsEveryWholeSecondFromTenToFifteen)
{
	BattleScene scene;
	SpawnSoldier *opponent = nullptr;
	scene.Load([&] {
		scene.Player("P", {0.f, 0.f}, 5);
		opponent = &scene.Opponent("O", {0.f, 6.f}, "Red", 1, 0);
		// A third side, so O's discovery goes past itself to P.
		scene.Opponent("Q", {-5.f, -8.f}, "Blue", 2, 10, false);
	});
	scene.harness.RunFor(4.f);
	BattleScene::SetGarrison(*opponent, 0);
	Enemy &enemy = opponent->Owner().Get<Enemy>();
	const double from = scene.world.GetTime().time;
	for(int i = 0; i < 300; ++i)
		opponent->StartRoutine(opponent->AttackTime());
	std::set<int> fired;
	for(int frame = 0; frame < 60 * 17; ++frame)
	{
		enemy.TargetEnemy = nullptr;
		scene.Settle();
		if(enemy.TargetEnemy)
			fired.insert(static_cast<int>(scene.world.GetTime().time - from + .5));
	}
	EXPECT_EQ(fired, (std::set<int>{10, 11, 12, 13, 14, 15}));
}
