// The match monitor: the strength recount, the win and loss decisions and
// the bars, on a real level after the zoom has started the match. Captures
// and deaths are scripted where the rule under test is the monitor's own:
// an area changes sides by its side number, a soldier is on the march while
// its side's marching list holds it.
#include "CampaignScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using flowtest::CampaignScene;
using flowtest::LevelPlan;

namespace {

// One map of one level: the player and opponents above, no neutral area.
flowtest::Campaign OneLevel(int opponents)
{
	return {{LevelPlan{opponents, 0}, LevelPlan{}, LevelPlan{}}};
}

class Monitor : public ::testing::Test {
protected:
	void Play(int opponents = 1)
	{
		scene = std::make_unique<CampaignScene>(OneLevel(opponents));
		scene->Open();
		scene->PlayToMatch();
	}

	UIManager &Ui() { return scene->Ui(); }
	SpawnSoldier &Area(int side) { return scene->Area(side); }

	/// Puts a stand-in soldier on a side's march.
	engine::GameObject &March(int side)
	{
		engine::GameObject &soldier = scene->world.CreateObject("Marching");
		Ui().Marching(side).movingPlayers.emplace_back(soldier);
		return soldier;
	}

	/// Frames until at least one fixed step has recounted.
	void Recount() { scene->harness.Step(2); }

	/// Steps to the end of the frame in which the win check runs next.
	void StepToTick()
	{
		float before = Ui().Winwaittime;
		do
		{
			before = Ui().Winwaittime;
			scene->harness.Step();
		}
		while(Ui().Winwaittime >= before);
	}

	std::unique_ptr<CampaignScene> scene;
};

} // namespace

TEST_F(Monitor, StrengthIsGarrisonsPlusTheMarchOnceForEveryArea)
{
	Play(2);
	// Side 1 holds both opponent areas: 4 and 6 soldiers, 2 on the march.
	Area(1).SoldierCount = 4;
	Area(2).SoldierCount = 6;
	Area(2).PlayerIndex = 1;
	March(1);
	March(1);
	Recount();

	EXPECT_EQ(Ui().SoldierTotalSoldierCount.at(1), 14);
	EXPECT_EQ(Ui().ihaveplayercounts.at(1), 10);
	EXPECT_EQ(Ui().SoldierTotalSoldierCount.at(2), 0) << "a side without areas has no strength";
	EXPECT_EQ(Ui().enemyTotalSoldierCount, 14);
	EXPECT_EQ(Ui().PlayerCount.at(1), 2);
	EXPECT_EQ(Ui().PlayerCount.at(2), 0);
}

TEST_F(Monitor, WinComesAtTheFirstTickAfterTheLastOpponentAreaFalls)
{
	Play();
	engine::GameObject &stillMarching = March(1);
	// Wait for a tick, then let the area fall just after it: the next tick
	// is almost a second away.
	StepToTick();
	scene->harness.Step(3);
	Area(1).PlayerIndex = 0;
	double fell = scene->world.GetTime().time;

	// Nothing is decided between the ticks.
	float before = Ui().Winwaittime;
	while(Ui().Winwaittime >= before)
	{
		ASSERT_FALSE(Ui().IsGameFinish) << "won between ticks";
		before = Ui().Winwaittime;
		scene->harness.Step();
	}
	EXPECT_TRUE(Ui().IsGameFinish) << "won at the first tick";
	EXPECT_FALSE(Ui().fail);
	EXPECT_GT(scene->world.GetTime().time - fell, .9);
	EXPECT_LE(scene->world.GetTime().time - fell, 1.0 + 1.0 / 60.0);
	EXPECT_EQ(Ui().Marching(1).movingPlayers.size(), 1u) << "the opponent's soldier still marches";
	EXPECT_TRUE(stillMarching.ActiveSelf());
	EXPECT_FALSE(scene->Shown("InGamePanel")) << "the result flow took over";
}

TEST_F(Monitor, NoWinWhileAnOpponentStillOwnsAnArea)
{
	struct Case {
		int eliminated;
		int survivor;
		int run;
	};
	// Three sides: the run counts the eliminated opponents after the last
	// surviving one.
	for(Case c : {Case{1, 2, 0}, Case{2, 1, 1}})
	{
		Play(2);
		Area(c.eliminated).PlayerIndex = 0;
		scene->harness.RunFor(2.5f);
		EXPECT_EQ(Ui().EnemySoldierCount2, c.run) << "opponent " << c.eliminated << " eliminated";
		EXPECT_FALSE(Ui().IsGameFinish) << "opponent " << c.survivor << " still owns an area";
		EXPECT_EQ(Area(c.survivor).PlayerIndex, c.survivor);
	}
}

// Strength alone would call it: an opponent area emptied, nobody on the
// march, the opponents' strength 0. The area is still owned, so the
// eliminated-opponent run stays below the count and there is no win.
TEST_F(Monitor, AnEmptyOpponentAreaStillOwnedIsNoWin)
{
	Play(1);
	SpawnSoldier &opponent = Area(1);
	opponent.ResetValue();
	opponent.SoldierCount = 0;
	Ui().Marching(1).movingPlayers.clear();
	scene->harness.RunFor(2.5f);
	ASSERT_EQ(Ui().enemyTotalSoldierCount, 0);
	EXPECT_EQ(Ui().EnemySoldierCount2, 0);
	EXPECT_FALSE(Ui().IsGameFinish);
}

TEST_F(Monitor, NoLossWhileThePlayerStillMarches)
{
	Play();
	// The player's only area falls with one soldier still on the way.
	engine::GameObject &soldier = March(0);
	Area(0).PlayerIndex = 1;
	scene->harness.RunFor(3.f);
	EXPECT_FALSE(Ui().fail);
	EXPECT_FALSE(Ui().IsGameFinish);

	// That soldier takes an area back: the match goes on.
	Ui().Marching(0).Remove(soldier);
	Area(1).PlayerIndex = 0;
	scene->harness.RunFor(.5f);
	EXPECT_FALSE(Ui().fail);
	EXPECT_EQ(Ui().PlayerCount.at(0), 1);
}

TEST_F(Monitor, LossInTheFrameTheLastMarchingSoldierDies)
{
	Play();
	engine::GameObject &first = March(0);
	engine::GameObject &last = March(0);
	Area(0).PlayerIndex = 1;
	scene->harness.RunFor(1.f);
	Ui().Marching(0).Remove(first);
	scene->harness.Step();
	ASSERT_FALSE(Ui().fail) << "one soldier is still marching";

	Ui().Marching(0).Remove(last);
	scene->harness.Step();
	EXPECT_TRUE(Ui().fail);
	EXPECT_TRUE(Ui().IsGameFinish);
	EXPECT_FLOAT_EQ(Ui().BarSlider.at(0)->Owner().Get<engine::UIRect>().sizeDelta.x, 0.f);
}

TEST_F(Monitor, NoLossAfterAWin)
{
	Play();
	Area(1).PlayerIndex = 0;
	StepToTick();
	ASSERT_TRUE(Ui().IsGameFinish);
	// Every area now counts for the opponent and nobody marches.
	Area(0).PlayerIndex = 1;
	Area(1).PlayerIndex = 1;
	scene->harness.RunFor(4.f);
	EXPECT_FALSE(Ui().fail);
	EXPECT_FALSE(scene->Shown("FailPanel"));
	EXPECT_TRUE(scene->Shown("YouWon"));
}

TEST_F(Monitor, BarsFollowTheSharesAndSettleAtSevenHundred)
{
	Play();
	ASSERT_EQ(Ui().BarSlider.size(), 2u);
	for(const auto &bar : Ui().BarSlider)
		EXPECT_TRUE(bar->Owner().ActiveInHierarchy());
	EXPECT_EQ(Ui().BarSlider[0]->color, flowtest::PaletteEntry(0).BarColor) << "the player's bar colour";

	// The player wins and owns everything: bar 0 settles at the full width.
	Area(1).PlayerIndex = 0;
	scene->harness.RunFor(4.f);
	ASSERT_TRUE(Ui().IsGameFinish);
	engine::Vec2 player = Ui().BarSlider[0]->Owner().Get<engine::UIRect>().sizeDelta;
	engine::Vec2 opponent = Ui().BarSlider[1]->Owner().Get<engine::UIRect>().sizeDelta;
	EXPECT_NEAR(player.x, 700.f, .5f);
	EXPECT_FLOAT_EQ(player.y, 50.f);
	EXPECT_NEAR(opponent.x, 0.f, .5f);
	EXPECT_FLOAT_EQ(opponent.y, 50.f);
	EXPECT_FLOAT_EQ(Ui().PlayerSoldierCountPercent.at(0), 100.f);
}

// Each frame a bar closes five times the frame time of the gap to its
// target, seven pixels per percent.
TEST_F(Monitor, BarsEaseAtFiveTimesTheFrameTime)
{
	Play();
	Area(0).ResetValue();
	Area(1).ResetValue();
	scene->harness.RunFor(1.f);
	const float target = 7.f * Ui().PlayerSoldierCountPercent.at(0);
	ASSERT_GT(target, 100.f);
	engine::UIRect &bar = Ui().BarSlider[0]->Owner().Get<engine::UIRect>();
	bar.sizeDelta.x = 0.f;
	float width = 0.f;
	for(int frame = 0; frame < 3; ++frame)
	{
		scene->harness.Step();
		const float t = 5.f * scene->world.GetTime().deltaTime;
		width += (target - width) * t;
		EXPECT_NEAR(bar.sizeDelta.x, width, .01f) << "frame " << frame;
	}
}

TEST_F(Monitor, NoSoldierAnywhereGivesEveryShareZero)
{
	Play();
	for(int side = 0; side < 2; ++side)
	{
		Area(side).ResetValue();
		Area(side).SoldierCount = 0;
	}
	Ui().EmptyAreaSoldierCount = 0;
	scene->harness.RunFor(.5f);
	for(std::size_t side = 0; side < 2; ++side)
	{
		EXPECT_FLOAT_EQ(Ui().PlayerSoldierCountPercent.at(side), 0.f);
		float width = Ui().BarSlider.at(side)->Owner().Get<engine::UIRect>().sizeDelta.x;
		EXPECT_TRUE(std::isfinite(width));
	}
}

TEST_F(Monitor, RebuiltBarsHideTheSidesThatOwnNothing)
{
	Play(2);
	// What the rescue leaves: one opponent area handed to the player.
	Area(1).PlayerIndex = 0;
	Area(0).SoldierCount = 7;
	Area(1).SoldierCount = 0;
	Area(2).SoldierCount = 5;
	March(0);
	Ui().PlayersBarRemove();

	EXPECT_EQ(Ui().PlayerCount, (std::vector<int>{2, 0, 1}));
	EXPECT_EQ(Ui().PlayersoldierCount, (std::vector<int>{7, 0, 5}));
	EXPECT_EQ(Ui().totalSoldierCount, 12);
	EXPECT_TRUE(Ui().Marching(0).movingPlayers.empty()) << "the march is no longer counted";
	EXPECT_TRUE(Ui().BarSlider[0]->Owner().ActiveSelf());
	EXPECT_FALSE(Ui().BarSlider[1]->Owner().ActiveSelf());
	EXPECT_TRUE(Ui().BarSlider[2]->Owner().ActiveSelf());

	// The per-frame recount goes on.
	Area(2).PlayerIndex = 0;
	scene->harness.Step();
	EXPECT_EQ(Ui().PlayerCount, (std::vector<int>{3, 0, 0}));
}
