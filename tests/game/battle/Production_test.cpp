// An owned area: its start values, production up to the cap, the full
// marker and where it stands in sight, and what a second GetVeriable does.
#include "tests/game/fixtures/BattleScene.h"

#include <gtest/gtest.h>

#include <string>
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

namespace {

// The camera at the origin sees 5.625 x 10 world units each way on the
// 1080 x 1920 screen; the top bar's 290 pixels hide the view above y 6.98.
struct MarkerCase {
	const char *name;
	fixture::Vec2 area;
	bool barShown;
	fixture::Vec2 marker;
};

class FullMarker : public ::testing::TestWithParam<MarkerCase> {};

} // namespace

TEST_P(FullMarker, StandsWhereNeitherTheTopBarNorTheScreensEdgeHidesIt)
{
	const MarkerCase &c = GetParam();
	BattleScene scene;
	SpawnSoldier *area = nullptr;
	engine::GameObject *bar = nullptr;
	scene.Load([&] {
		area = &scene.Player("A", c.area, 0);
		scene.Opponent("O", {0.f, -8.f}, "Red", 1, 10, false);
		// The prefab's place: beside the count's top right.
		BattleScene::Child(*area, 4).SetLocalPosition({1.f, .3f, 0.f});
		bar = &scene.world.CreateObject("TopBar", scene.world.Find("Canvas"));
		auto &rect = bar->AddComponent<engine::UIRect>();
		rect.anchorMin = {0.f, 1.f};
		rect.anchorMax = {1.f, 1.f};
		rect.sizeDelta = {0.f, 290.f};
		rect.pivot = {.5f, 1.f};
		(*scene.ui).TopBar = &rect;
		bar->SetActive(c.barShown);
	});
	scene.Settle();
	area->MaxSoldierCount = 50;
	BattleScene::SetGarrison(*area, 50);
	scene.Settle();

	engine::GameObject &marker = BattleScene::Child(*area, 4);
	ASSERT_TRUE(marker.Get<engine::Image>().Enabled());
	EXPECT_EQ(marker.LocalPosition().XY(), c.marker);
	const engine::Rect field = (*scene.ui).FieldInSight(*scene.camera);
	EXPECT_NEAR(field.max.y, c.barShown ? 10.f - 290.f / 96.f : 10.f, 1e-3f);

	// Below the cap it goes, and comes back to the place that suits it.
	BattleScene::SetGarrison(*area, 49);
	scene.Settle();
	EXPECT_FALSE(marker.Get<engine::Image>().Enabled());
	BattleScene::SetGarrison(*area, 50);
	scene.Settle();
	EXPECT_EQ(marker.LocalPosition().XY(), c.marker);
}

INSTANTIATE_TEST_SUITE_P(Places, FullMarker,
	::testing::Values(MarkerCase{"InTheOpen", {0.f, 0.f}, true, {1.f, .3f}},
		MarkerCase{"UnderTheTopBar", {0.f, 6.5f}, true, {1.f, -.3f}},
		MarkerCase{"TopBarHidden", {0.f, 6.5f}, false, {1.f, .3f}},
		MarkerCase{"AtTheRightEdge", {4.8f, 0.f}, true, {-1.f, .3f}},
		MarkerCase{"UnderTheBarAtTheRightEdge", {4.8f, 6.5f}, true, {-1.f, -.3f}},
		MarkerCase{"AtTheBottomRight", {4.8f, -9.8f}, true, {-1.f, .3f}}),
	[](const ::testing::TestParamInfo<MarkerCase> &param) { return std::string(param.param.name); });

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

namespace {

// Stored amounts and what a match takes from them: the start units and the
// bonus are held at SpawnSoldier::MatchAmountLimit (10,000), and nothing
// changes at or below it.
struct HeldCase {
	const char *name;
	int level;
	int startUnits;
	int bonus;
	int player;
	int opponent;
	int opponentCap;
	int neutral;
	/// The opponent's garrison after the menu's refresh, which reads its
	/// map's row at every level.
	int refreshed;
};

class MatchAmounts : public ::testing::TestWithParam<HeldCase> {};

} // namespace

// A stored "SUCount" of 2147483647 (read as 1,000,000,000) gave the start
// a billion soldiers, each leaving as an object of its own, and the match
// never ended.
TEST_P(MatchAmounts, StartUnitsAndBonusAreHeldAtTheMatchLimit)
{
	const HeldCase &c = GetParam();
	BattleScene scene;
	SpawnSoldier *player = nullptr;
	SpawnSoldier *opponent = nullptr;
	EmptyArea *neutral = nullptr;
	scene.Load([&] {
		player = &scene.Player("A", {0.f, -6.f}, 3);
		opponent = &scene.Opponent("O", {0.f, 6.f}, "Red", 1, 3, false);
		neutral = &scene.Neutral("N", {6.f, 0.f});
	});
	engine::KeyValueStore &store = scene.harness.Store();
	store.SetInt("LevelIndex", 2);
	store.SetInt("AllLevels", c.level);
	store.SetInt("SUCount", c.startUnits);
	store.SetInt("EnemySoldier", c.bonus);
	store.SetInt("IsGameStart", 0);
	(*scene.table).soldierCounts[2] = {7, 20, 60, 1.5f, 80};
	(*scene.table).soldierCounts[27] = {9, 30, 70, 1.f, 90};
	scene.Settle();

	EXPECT_EQ(player->SoldierCount, c.player);
	EXPECT_EQ(opponent->SoldierCount, c.opponent);
	EXPECT_EQ(opponent->MaxSoldierCount, c.opponentCap);
	EXPECT_EQ(neutral->FirstSoldierCount, c.neutral);
	EXPECT_EQ(store.GetInt("SUCount", 0), c.startUnits) << "the stored value is kept";

	// The menu's refresh after a purchase reads the same held value.
	(*scene.level).GetEnemySoldierCount();
	EXPECT_EQ(opponent->SoldierCount, c.refreshed);
}

INSTANTIATE_TEST_SUITE_P(Stored, MatchAmounts,
	::testing::Values(HeldCase{"Ceiling", 9, 2147483647, 0, 10'000, 20 + 2'500, 60, 7, 20 + 2'500},
		HeldCase{"JustAbove", 9, 10'001, 0, 10'000, 20 + 2'500, 60, 7, 20 + 2'500},
		HeldCase{"AtTheLimit", 9, 10'000, 0, 10'000, 20 + 2'500, 60, 7, 20 + 2'500},
		HeldCase{"Below", 9, 9'999, 0, 9'999, 20 + 2'499, 60, 7, 20 + 2'499},
		HeldCase{"BonusAboveLevel100", 101, 2147483647, 2147483647, 10'000, 10'000 + 1'000, 70 + 10'000, 9 + 10'000,
			20 + 2'500},
		HeldCase{"BonusBelowTheLimit", 101, 40, 500, 40, 40 + 4, 70 + 500, 9 + 500, 20 + 10}),
	[](const auto &test) { return std::string(test.param.name); });

namespace {

struct ShadeCase {
	int garrison;
	int cap;
	float share;
};

class Shading : public ::testing::TestWithParam<ShadeCase> {};

} // namespace

// The territory blends from its light shade to its dark one by garrison over
// cap, as a fraction: a half-full area sits halfway.
TEST_P(Shading, TheTerritoryBlendsByTheGarrisonsShareOfTheCap)
{
	const ShadeCase &c = GetParam();
	OneArea level;
	SpawnSoldier &area = *level.area;
	MapColor &map = *area.Map;
	map.FirstColor = {0.f, 0.f, 0.f, 1.f};
	map.DarkColor = {1.f, .5f, .25f, 1.f};
	area.MaxSoldierCount = c.cap;
	BattleScene::SetGarrison(area, c.garrison);
	level.scene.Settle(2);
	const engine::Color shown = map.Sprite().color;
	EXPECT_NEAR(shown.r, c.share, 1e-5f);
	EXPECT_NEAR(shown.g, .5f * c.share, 1e-5f);
	EXPECT_NEAR(shown.b, .25f * c.share, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Shares, Shading,
	::testing::Values(ShadeCase{5, 10, .5f}, ShadeCase{3, 4, .75f}, ShadeCase{1, 50, .02f}, ShadeCase{0, 50, 0.f},
		ShadeCase{60, 50, 1.f}, ShadeCase{0, 0, 0.f}, ShadeCase{2, 0, 1.f}));

// Once the match is decided the areas stand still: no soldier is produced
// and the territories keep the shade they had, whatever happens to the
// garrisons after.
TEST(Production, ProductionAndShadingStopOnceTheMatchIsDecided)
{
	OneArea level;
	SpawnSoldier &area = *level.area;
	MapColor &map = *area.Map;
	area.MaxSoldierCount = 10;
	area.SpawnTime = 2.f;
	level.scene.StartMatch();
	level.scene.harness.RunFor(1.6f);
	ASSERT_EQ(area.SoldierCount, 3) << "two a second while the match runs";
	// After the player's colours have arrived (0.2 s after the start).
	map.FirstColor = {0.f, 0.f, 0.f, 1.f};
	map.DarkColor = {1.f, 1.f, 1.f, 1.f};
	level.scene.Settle();
	ASSERT_NEAR(map.Sprite().color.r, .3f, 1e-5f);

	(*level.scene.ui).IsGameFinish = true;
	level.scene.harness.RunFor(1.f);
	const int decided = area.SoldierCount;
	EXPECT_LE(decided, 4) << "at most the soldier already under way";
	level.scene.harness.RunFor(3.f);
	EXPECT_EQ(area.SoldierCount, decided) << "production stopped";

	const float shade = map.Sprite().color.r;
	BattleScene::SetGarrison(area, 10);
	level.scene.Settle(3);
	EXPECT_EQ(map.Sprite().color.r, shade) << "the shading stopped";
}

// The interval is read once, when the routine begins: a rate changed while
// it runs reaches only the next routine.
TEST(Production, TheIntervalIsFixedWhenTheRoutineBegins)
{
	OneArea level;
	SpawnSoldier &area = *level.area;
	area.SpawnTime = 1.f;
	level.scene.StartMatch();
	area.SpawnTime = 4.f;
	std::vector<double> at = level.Increments(3);
	ASSERT_EQ(at.size(), 3u);
	for(std::size_t i = 1; i < at.size(); ++i)
		EXPECT_NEAR(at[i] - at[i - 1], 1., 1. / 60. + 1e-4) << "still one a second";

	area.AgainSoldierSpawn();
	at = level.Increments(3);
	ASSERT_EQ(at.size(), 3u);
	for(std::size_t i = 1; i < at.size(); ++i)
		EXPECT_NEAR(at[i] - at[i - 1], .25, 1. / 60. + 1e-4) << "the next routine takes the new rate";
}

// A player area's wave flag clears after 5 / SpawnTime seconds spent with it
// set, counted across waves: the count is reset only when it clears.
TEST(Production, TheWaveTimerCarriesOverFromOneWaveToTheNext)
{
	OneArea level;
	SpawnSoldier &area = *level.area;
	area.SpawnTime = 2.f;
	area.AttackSecond = true;
	level.scene.harness.RunFor(1.5f);
	ASSERT_TRUE(area.AttackSecond);
	EXPECT_NEAR(area.attacktime, 3.f, .05f);
	// The wave ends by itself; the time spent stays counted.
	area.AttackSecond = false;
	level.scene.harness.RunFor(1.f);
	EXPECT_NEAR(area.attacktime, 3.f, .05f) << "nothing accrues while the flag is clear";

	area.AttackSecond = true;
	level.scene.harness.RunFor(.9f);
	EXPECT_TRUE(area.AttackSecond);
	level.scene.harness.RunFor(.2f);
	EXPECT_FALSE(area.AttackSecond) << "1 s more at 2 a second makes 5";
	EXPECT_EQ(area.attacktime, 0.f);
}
