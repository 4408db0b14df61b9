// An owned area: its start values, production up to the cap, the full
// marker, and what a second GetVeriable does.
#include "tests/game/fixtures/BattleScene.h"

#include <gtest/gtest.h>

#include <vector>

using fixture::BattleScene;

namespace {

// A player area A at the bottom and an opponent far away that never
// attacks, so the match neither ends nor disturbs A.
struct OneArea {
	explicit OneArea(float frameTime = 1.f / 60.f) : scene(fixture::Settings(frameTime))
	{
		scene.Load([&] {
			area = &scene.Player("A", {0.f, -6.f}, 0);
			opponent = &scene.Opponent("O", {0.f, 6.f}, "Red", 1, 10, false);
		});
		scene.Settle();
		BattleScene::SetGarrison(*area, 0);
	}

	/// World times at which the garrison changed, until it has changed
	/// count times (or a minute has passed).
	std::vector<double> Increments(int count)
	{
		std::vector<double> at;
		for(int frame = 0; frame < 60 * 120 && static_cast<int>(at.size()) < count; ++frame)
		{
			int before = area->SoldierCount;
			scene.Settle();
			if(area->SoldierCount != before)
				at.push_back(scene.world.GetTime().time);
		}
		return at;
	}

	BattleScene scene;
	SpawnSoldier *area = nullptr;
	SpawnSoldier *opponent = nullptr;
};

struct RateCase {
	float rate;
	float interval;
};

class ProductionRate : public ::testing::TestWithParam<RateCase> {};

} // namespace

TEST_P(ProductionRate, OneSoldierPerIntervalFromMatchStart)
{
	OneArea level(1.f / 120.f);
	level.area->SpawnTime = GetParam().rate;
	level.scene.StartMatch();
	double started = level.scene.world.GetTime().time;
	std::vector<double> at = level.Increments(5);
	ASSERT_EQ(at.size(), 5u);
	double previous = started;
	for(double time : at)
	{
		// A wait ends on the first frame at or past it.
		EXPECT_NEAR(time - previous, GetParam().interval, 1. / 120. + 1e-4);
		previous = time;
	}
	EXPECT_EQ(level.area->SoldierCount, 5);
	EXPECT_EQ(BattleScene::Label(*level.area), "5");
	EXPECT_EQ((*level.scene.ui).PlayersoldierCount.at(0), 5) << "each soldier produced is reported";
}

INSTANTIATE_TEST_SUITE_P(Rates, ProductionRate, ::testing::Values(RateCase{1.2f, 1.f / 1.2f}, RateCase{1.f, 1.f}));

TEST(Production, StopsAtTheCapAndLosingSoldiersDoesNotRestartIt)
{
	OneArea level;
	SpawnSoldier &area = *level.area;
	BattleScene::SetGarrison(area, 47);
	area.MaxSoldierCount = 50;
	area.SpawnTime = 1.f;
	level.scene.StartMatch();
	level.scene.harness.RunFor(2.5f);
	EXPECT_FALSE(area.Owner().Child(4).Get<engine::Image>().Enabled()) << "below the cap the marker is hidden";
	level.scene.harness.RunFor(1.f);
	EXPECT_EQ(area.SoldierCount, 50);
	EXPECT_FALSE(area.enumerator.Running());
	EXPECT_TRUE(area.attacking);
	EXPECT_TRUE(area.Owner().Child(4).Get<engine::Image>().Enabled()) << "the full marker shows at the cap";

	for(int i = 0; i < 5; ++i)
		level.scene.Soldier(*level.opponent, area.Owner(), BattleScene::Child(area, 6).Position().XY());
	level.scene.harness.RunFor(level.scene.ArrivalTime());
	EXPECT_EQ(area.SoldierCount, 45);
	EXPECT_FALSE(area.Owner().Child(4).Get<engine::Image>().Enabled());
	level.scene.harness.RunFor(5.f);
	EXPECT_EQ(area.SoldierCount, 45) << "production ended for good at the cap";
	EXPECT_FALSE(area.enumerator.Running());
}

TEST(Production, ASecondGetVeriableListsThePointsAgainAndRunsTwoRoutines)
{
	OneArea level;
	SpawnSoldier &area = *level.area;
	area.SpawnTime = 1.f;
	level.scene.StartMatch();
	ASSERT_EQ(area.SpawnPoints.size(), 4u);
	std::vector<engine::Ref<engine::GameObject>> first = area.SpawnPoints;

	area.GetVeriable();
	ASSERT_EQ(area.SpawnPoints.size(), 8u);
	for(std::size_t i = 0; i < 4; ++i)
	{
		EXPECT_EQ(area.SpawnPoints[i], first[i]) << "the first four stay the points found first";
		EXPECT_EQ(area.SpawnPoints[i + 4], first[i]);
	}
	level.scene.harness.RunFor(5.05f);
	EXPECT_EQ(area.SoldierCount, 10) << "two routines, each one soldier a second";
}

TEST(StartValues, AreasTakeTheirMapsRowAndTheProfile)
{
	BattleScene scene;
	SpawnSoldier *player = nullptr;
	SpawnSoldier *opponent = nullptr;
	scene.Load([&] {
		player = &scene.Player("A", {0.f, -6.f}, 3);
		opponent = &scene.Opponent("O", {0.f, 6.f}, "Red", 1, 3, false);
	});
	engine::KeyValueStore &store = scene.harness.Store();
	store.SetInt("LevelIndex", 2);
	store.SetInt("AllLevels", 9);
	store.SetInt("SUCount", 14);
	store.SetFloat("PSTime", 2.f);
	store.SetInt("IsGameStart", 0);
	store.SetInt("PlayerIcon", 2);
	store.SetInt("SoldierIcon", 1);
	(*scene.table).soldierCounts[2] = {7, 20, 60, 1.5f, 80};
	scene.Settle();

	EXPECT_EQ(player->SoldierCount, 14) << "the starting area's purchased units";
	EXPECT_FLOAT_EQ(player->SpawnTime, 2.f);
	EXPECT_EQ(player->MaxSoldierCount, 80);
	EXPECT_EQ(player->MySprite, "player2");
	EXPECT_EQ(player->SoldierSprite, "soldier1");
	EXPECT_EQ(player->Owner().Get<engine::SpriteRenderer>().sprite, "player2");
	EXPECT_EQ(store.GetInt("IsGameStart", 0), 1) << "only one area takes them";

	EXPECT_EQ(opponent->SoldierCount, 23) << "20 + trunc(14 x 0.25)";
	EXPECT_EQ(BattleScene::Label(*opponent), "23");
	EXPECT_EQ(opponent->MaxSoldierCount, 60);
	EXPECT_FLOAT_EQ(opponent->SpawnTime, 1.5f);

	(*scene.level).GetEnemySoldierCount();
	EXPECT_EQ(opponent->SoldierCount, 23);
	EXPECT_FLOAT_EQ(opponent->SpawnTime, 2.f) << "the refresh adds PSTime x 0.25";

	// An area taken from neutral keeps its garrison through the refresh.
	opponent->FirstEnemy = true;
	BattleScene::SetGarrison(*opponent, 4);
	store.SetInt("SUCount", 30);
	opponent->GetEnemySoldierValue();
	EXPECT_EQ(opponent->SoldierCount, 4);
	EXPECT_EQ(opponent->MaxSoldierCount, 60);
}
