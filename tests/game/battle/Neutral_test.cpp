// Neutral areas: hits and the immediate regrowth, regrowth timing, the grey
// territory, capture by the side whose soldier empties the garrison, and
// the monitor's sum of neutral garrisons.
#include "tests/game/fixtures/BattleScene.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

using fixture::BattleScene;
using fixture::Vec2;

namespace {

constexpr float Frame = 1.f / 60.f;

// Player A and opponent O (neither attacks on its own) and neutral N in
// the middle, with the tuning row set before the areas start.
struct NeutralLevel {
	explicit NeutralLevel(int garrison = 10, float rate = 1.f, bool second = false)
	{
		scene.Load([&] {
			player = &scene.Player("A", {-4.f, -6.f}, 0);
			opponent = &scene.Opponent("O", {4.f, 6.f}, "Red", 1, 0, false);
			neutral = &scene.Neutral("N", {0.f, 0.f});
			if(second)
				other = &scene.Neutral("M", {-3.f, 3.f});
		});
		SoldierCount &row = (*scene.table).soldierCounts[0];
		row.EmptyPlayerSoldierCount = garrison;
		row.EnemySpawnTime = rate;
		scene.Settle();
		scene.StartMatch();
	}

	engine::GameObject &Hit(SpawnSoldier &from, EmptyArea &to)
	{
		return scene.Soldier(from, to.Owner(), BattleScene::Child(to, 6).Position().XY());
	}

	/// Hits land in the order their soldiers were made; made a frame apart,
	/// they land a frame apart.
	void Hits(const std::vector<SpawnSoldier *> &from, EmptyArea &to)
	{
		for(SpawnSoldier *side : from)
		{
			Hit(*side, to);
			scene.Settle();
		}
		scene.harness.RunFor(scene.ArrivalTime());
	}

	BattleScene scene;
	SpawnSoldier *player = nullptr;
	SpawnSoldier *opponent = nullptr;
	EmptyArea *neutral = nullptr;
	EmptyArea *other = nullptr;
};

float Grey(const EmptyArea &area)
{
	return (*area.Map).Get<engine::SpriteRenderer>().color.r;
}

} // namespace

TEST(Neutral, TheFirstHitIsAbsorbedAndLaterHitsRegrowOneASecond)
{
	NeutralLevel level;
	EmptyArea &area = *level.neutral;
	ASSERT_EQ(area.FirstSoldierCount, 10);
	EXPECT_EQ((*level.scene.ui).EmptyAreaSoldierCount, 10);

	level.Hits({level.player}, area);
	EXPECT_EQ(area.FirstSoldierCount, 10) << "the hit and the immediate regrowth cancel";
	EXPECT_TRUE(area.FirstAttack);
	EXPECT_EQ((*area.Map).Parent(), area.Owner().Parent()) << "the worn territory leaves the area";
	EXPECT_NEAR(Grey(area), .6f, 1e-5f);

	level.scene.harness.RunFor(1.1f);
	EXPECT_FALSE(area.FirstAttack) << "full again: the regrowth has ended";

	level.Hits({level.player, level.opponent, level.player}, area);
	EXPECT_EQ(area.FirstSoldierCount, 8) << "a full garrison of 10 hit three times";
	EXPECT_EQ(BattleScene::Label(area), "8");
	EXPECT_NEAR(Grey(area), .6f + .34f * 2.f / 10.f, 1e-5f);
	EXPECT_EQ((*level.scene.ui).EmptyAreaSoldierCount, 8);
}

namespace {

struct RegrowthCase {
	int level;
	float rowRate;
	float interval;
};

class Regrowth : public ::testing::TestWithParam<RegrowthCase> {};

} // namespace

TEST_P(Regrowth, OneSoldierPerIntervalUntilFull)
{
	const RegrowthCase &c = GetParam();
	BattleScene scene;
	SpawnSoldier *player = nullptr;
	EmptyArea *area = nullptr;
	scene.Load([&] {
		player = &scene.Player("A", {-4.f, -6.f}, 0);
		scene.Opponent("O", {4.f, 6.f}, "Red", 1, 0, false);
		area = &scene.Neutral("N", {0.f, 0.f});
	});
	scene.harness.Store().SetInt("AllLevels", c.level);
	scene.harness.Store().SetFloat("PSTime", 1.f);
	// The row not in use has another rate, so the wrong row shows.
	const bool above = c.level > 100;
	(*scene.table).soldierCounts[0].EnemySpawnTime = above ? 7.f : c.rowRate;
	(*scene.table).soldierCounts[27].EnemySpawnTime = above ? c.rowRate : 7.f;
	scene.Settle();
	scene.StartMatch();
	EXPECT_NEAR(area->SpawnTime, c.interval, 1e-5f);

	for(int i = 0; i < 4; ++i)
		scene.Soldier(*player, area->Owner(), BattleScene::Child(*area, 6).Position().XY());
	ASSERT_TRUE(scene.harness.RunUntil([&] { return area->FirstSoldierCount < 10; }, 120));
	std::vector<double> at;
	int seen = area->FirstSoldierCount;
	ASSERT_EQ(seen, 7);
	double hit = scene.world.GetTime().time;
	while(area->FirstAttack && scene.world.GetTime().time - hit < 10.)
	{
		scene.Settle();
		if(area->FirstSoldierCount > seen)
			at.push_back(scene.world.GetTime().time);
		seen = area->FirstSoldierCount;
	}
	ASSERT_EQ(at.size(), 3u);
	EXPECT_EQ(area->FirstSoldierCount, 10);
	for(std::size_t i = 1; i < at.size(); ++i)
		EXPECT_NEAR(at[i] - at[i - 1], c.interval, Frame + 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Rates, Regrowth,
	::testing::Values(RegrowthCase{10, 1.f, 1.f}, RegrowthCase{10, 2.f, .5f}, RegrowthCase{101, 1.f, 1.f / 1.15f}));

namespace {

struct GapCase {
	/// Extra seconds between the first hit's landing and the second
	/// soldier's making (which lands about 0.7 s after it is made).
	float wait;
	bool taken;
};

class GarrisonOfOne : public ::testing::TestWithParam<GapCase> {};

} // namespace

TEST_P(GarrisonOfOne, ASecondHitBeforeTheRegrowthStepTakesIt)
{
	NeutralLevel level(1);
	EmptyArea &area = *level.neutral;
	engine::GameObject &object = area.Owner();
	level.Hits({level.player}, area);
	ASSERT_EQ(area.FirstSoldierCount, 1);
	level.scene.harness.RunFor(GetParam().wait);
	level.Hits({level.opponent}, area);
	level.scene.Settle();
	EXPECT_EQ(object.TryGet<EmptyArea>() == nullptr, GetParam().taken);
	EXPECT_EQ(object.Tag(), GetParam().taken ? "Red" : "Empty");
}

INSTANTIATE_TEST_SUITE_P(Gaps, GarrisonOfOne, ::testing::Values(GapCase{0.f, true}, GapCase{1.5f, false}));

namespace {

class Emptying : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(Emptying, TheSideWhoseSoldierEmptiesTheGarrisonTakesTheArea)
{
	const bool playerTakes = GetParam();
	NeutralLevel level(3, 1.f, true);
	EmptyArea &neutral = *level.neutral;
	engine::GameObject &object = neutral.Owner();
	SpawnSoldier &winner = playerTakes ? *level.player : *level.opponent;
	SpawnSoldier &loser = playerTakes ? *level.opponent : *level.player;
	const int others = (*level.scene.ui).EmptyAreaSoldierCount - 3;
	// New caps in the table, so the taken area's own start shows: the
	// capturing soldier's record still carries the old ones.
	SoldierCount &row = (*level.scene.table).soldierCounts[0];
	row.MyMaxSoldierCount = 70;
	row.EnemyMaxSoldierCount = 60;
	// And a new colour choice, so the player's repaint shows.
	level.scene.harness.Store().SetInt("PlayerColor", 2);

	// 3 -> 2 regrown to 3, then 2, 1, and the last one empties it.
	level.Hits({level.player, level.opponent, &loser, &winner}, neutral);
	level.scene.Settle();
	ASSERT_EQ(object.TryGet<EmptyArea>(), nullptr);
	SpawnSoldier &taken = object.Get<SpawnSoldier>();
	EXPECT_TRUE(taken.FirstEnemy);
	EXPECT_EQ(taken.PlayerIndex, winner.PlayerIndex);
	EXPECT_EQ(object.Tag(), winner.Owner().Tag());
	EXPECT_EQ(object.Layer(), winner.Owner().Layer());
	EXPECT_EQ(taken.IsEnemy, !playerTakes);
	EXPECT_EQ(object.TryGet<SelectArea>() != nullptr, playerTakes);
	EXPECT_EQ(object.TryGet<Enemy>() != nullptr, !playerTakes);
	EXPECT_EQ(taken.Soldier, winner.Soldier) << "the capturing soldier's template";
	EXPECT_EQ(taken.SoldierCount, 0);
	EXPECT_FALSE(BattleScene::RedCircleShown(taken));
	EXPECT_EQ((*level.scene.ui).EmptyAreaSoldierCount, others) << "a taken area no longer counts";
	const auto &areas = (*level.scene.ui).SoldierAreas;
	EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [&](const auto &ref) { return ref.Get() == &taken; }));
	EXPECT_EQ((*taken.Map).Owner().Parent(), object.Parent()) << "its own start moved the territory out";
	EXPECT_EQ(taken.MaxSoldierCount, playerTakes ? 70 : 60) << "its start gave it its side's cap";

	level.scene.harness.RunFor(1.05f);
	EXPECT_EQ(taken.SoldierCount, 1) << "it produces for its new side";
	const MapColor &map = *taken.Map;
	const engine::Color expected = playerTakes ? fixture::PaletteEntry(2).LightColor : (*level.opponent->Map).FirstColor;
	EXPECT_EQ(map.FirstColor, expected) << "the player's palette 0.2 s after, else the capturing record's";
}

INSTANTIATE_TEST_SUITE_P(Sides, Emptying, ::testing::Bool());

TEST(Neutral, TheMonitorAlwaysHoldsTheSumOfNeutralGarrisons)
{
	NeutralLevel level(4, 1.f, true);
	const engine::Ref<engine::GameObject> first = &level.neutral->Owner();
	const engine::Ref<engine::GameObject> second = &level.other->Owner();
	engine::GameObject &levelObject = (*level.scene.level).Owner();
	auto sum = [&] {
		std::vector<EmptyArea *> neutrals;
		levelObject.GetAllInChildren(neutrals);
		int total = 0;
		// An area taken this frame is still neutral until the frame ends,
		// with its garrison at 0.
		for(const EmptyArea *area : neutrals)
			total += area->FirstSoldierCount;
		return total;
	};
	// Volleys at set frames: wear, regrowth, a capture, then hits on the
	// area it has become.
	struct Volley {
		int frame;
		engine::Ref<engine::GameObject> to;
		int soldiers;
		bool player;
	};
	std::vector<std::string> owners;
	std::vector<Volley> volleys{{0, first, 2, true}, {20, second, 3, false}, {70, first, 6, false},
		{100, second, 1, true}, {160, first, 3, true}};
	for(int frame = 0; frame < 400; ++frame)
	{
		for(const Volley &v : volleys)
			if(v.frame == frame)
				for(int i = 0; i < v.soldiers; ++i)
					level.scene.Soldier(v.player ? *level.player : *level.opponent, *v.to,
						(*v.to).Child(6).Position().XY());
		const bool wasNeutral = (*first).Tag() == "Empty";
		const std::string owner = (*first).Tag();
		level.scene.Settle();
		if((*first).Tag() != owner)
			owners.push_back((*first).Tag());
		ASSERT_EQ((*level.scene.ui).EmptyAreaSoldierCount, sum()) << "frame " << frame;
		// The volley of six lands in one step: the rest of it is spent on
		// the neutral area that the capture leaves until the frame ends.
		if(wasNeutral && (*first).Tag() != "Empty")
		{
			EXPECT_EQ((*first).Get<SpawnSoldier>().SoldierCount, 0) << "capture frame " << frame;
		}
	}
	// The volley's spare soldiers do not stay in the taken area, so the
	// player's three later retake it from its new owner.
	EXPECT_EQ(owners, (std::vector<std::string>{"Red", "Player"})) << "the run includes a capture";
	EXPECT_EQ((*first).TryGet<EmptyArea>(), nullptr);
}

namespace {

struct CaptureFrameCase {
	const char *name;
	bool secondIsPlayer;
};

class CaptureFrame : public ::testing::TestWithParam<CaptureFrameCase> {};

} // namespace

// Two soldiers land in one step on a worn garrison of 1: the first takes
// the area, the second reaches the neutral component that stays until the
// frame ends and is spent, whatever its side.
TEST_P(CaptureFrame, ASecondArrivalInTheCaptureFrameIsSpent)
{
	NeutralLevel level(1);
	EmptyArea &neutral = *level.neutral;
	engine::GameObject &object = neutral.Owner();
	level.Hits({level.player}, neutral);
	ASSERT_EQ(neutral.FirstSoldierCount, 1);
	ASSERT_TRUE(neutral.FirstAttack) << "worn: the regrowth waits its interval";
	// Production adds to a side's tally and garrison alike; what the tally
	// holds beyond the garrisons moves only when soldiers are spent.
	UIManager &ui = *level.scene.ui;
	auto spent = [&](int side, int garrisons) { return ui.PlayersoldierCount[static_cast<std::size_t>(side)] - garrisons; };
	const int playerBefore = spent(0, level.player->SoldierCount);
	const int opponentBefore = spent(1, level.opponent->SoldierCount);

	SpawnSoldier &second = GetParam().secondIsPlayer ? *level.player : *level.opponent;
	level.Hit(*level.player, neutral);
	level.Hit(second, neutral);
	ASSERT_TRUE(level.scene.harness.RunUntil([&] { return object.Tag() != "Empty"; }, 120));
	ASSERT_EQ(object.Tag(), "Player") << "the first soldier took it";
	SpawnSoldier &taken = object.Get<SpawnSoldier>();
	EXPECT_EQ(taken.SoldierCount, 0) << "the capture frame ends with an empty garrison";
	EXPECT_EQ(taken.PlayerIndex, 0);
	EXPECT_EQ(spent(0, level.player->SoldierCount + taken.SoldierCount),
		playerBefore - 1 - (GetParam().secondIsPlayer ? 1 : 0));
	EXPECT_EQ(spent(1, level.opponent->SoldierCount), opponentBefore - (GetParam().secondIsPlayer ? 0 : 1));

	level.scene.Settle(3);
	EXPECT_EQ(object.Tag(), "Player") << "nobody retook it";
	EXPECT_EQ(object.TryGet<EmptyArea>(), nullptr);
	EXPECT_EQ(taken.SoldierCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, CaptureFrame,
	::testing::Values(CaptureFrameCase{"SameSide", true}, CaptureFrameCase{"OtherSide", false}),
	[](const auto &test) { return std::string(test.param.name); });

// An opponent that takes a neutral area starts the area's attack timer: as
// the shipped neutral areas do, this one carries a discovery component, so
// 10 to 15 s after the capture it attacks its nearest rival.
TEST(Neutral, AnOpponentsCaptureStartsTheAreasAttackTimer)
{
	BattleScene scene;
	SpawnSoldier *player = nullptr;
	SpawnSoldier *opponent = nullptr;
	EmptyArea *neutral = nullptr;
	scene.Load([&] {
		player = &scene.Player("A", {-4.f, -6.f}, 0);
		opponent = &scene.Opponent("O", {4.f, 6.f}, "Red", 1, 0, false);
		neutral = &scene.Neutral("N", {0.f, 0.f});
		neutral->Owner().AddComponent<FindTargetEnemy>();
		// A third side, so the discovery goes past the area itself.
		scene.Opponent("Q", {-5.f, 8.f}, "Blue", 2, 0, false);
	});
	(*scene.table).soldierCounts[0].EmptyPlayerSoldierCount = 1;
	scene.harness.RunFor(3.f);
	scene.StartMatch();
	BattleScene::SetGarrison(*player, 500);
	engine::GameObject &area = neutral->Owner();
	for(int i = 0; i < 2; ++i)
		scene.Soldier(*opponent, area, BattleScene::Child(*neutral, 6).Position().XY());
	ASSERT_TRUE(scene.harness.RunUntil([&] { return area.Tag() == "Red"; }, 120));
	SpawnSoldier &taken = area.Get<SpawnSoldier>();
	const double from = scene.world.GetTime().time;
	ASSERT_TRUE(scene.harness.RunUntil([&] { return !taken.Soldiers.empty(); }, 60 * 17)) << "it never attacked";
	const double delay = scene.world.GetTime().time - from;
	EXPECT_GE(delay, 10. - .1);
	EXPECT_LE(delay, 15. + .1);
	EXPECT_EQ((*taken.Soldiers.front()).Get<SoldierAttack>().target.Get(), &player->Owner());
}
