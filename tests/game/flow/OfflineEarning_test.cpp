// The offline earnings panel at scene start: the time away and its coins,
// the swinging multiplier, the advertisement's reward and the decline, and
// the stored times it cannot use.
#include "CampaignScene.h"

#include "engine/core/Log.h"
#include "engine/platform/services/LocalDateTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

using flowtest::CampaignScene;

namespace {

// Every test seeds scene.store first and calls Open() afterwards, because the panel works out the
// absence once, at scene start. A key written after Open() counts only from the next reload.
class Offline : public ::testing::Test {
protected:
	/// The application was left that long before this scene starts.
	void LeftAgo(std::int64_t seconds, int ratePerHour = 50)
	{
		engine::FakeClock &clock = scene.harness.Clock();
		// A negative value puts the leave time after the clock's present time, which is how the
		// cases with a clock set back are made.
		engine::LocalDateTime left = engine::LocalDateTime::FromSeconds(clock.Now().ToSeconds() - seconds);
		scene.store.SetString("OfflineTime", clock.Format(left));
		// At 50 the key stays absent, so these tests also cover the rate the game uses for a
		// profile that has never stored one.
		if(ratePerHour != 50)
			scene.store.SetInt("OEAmountt", ratePerHour);
	}

	/// Holds the arrow at an angle and lets one frame pick the multiplier.
	void ArrowAt(float degrees)
	{
		// The swing's tween has to go first: it drives rotate as well, and would move the arrow
		// off the angle under test during the step.
		scene.world.GetTweens().Kill(scene.Object("Arrow"));
		scene.Offline().rotate = degrees;
		scene.harness.Step();
	}

	OfflineEarning &Panel() { return scene.Offline(); }

	CampaignScene scene;
};

// One absence and what the panel makes of it: seconds away (negative for a clock set back), coins
// per hour, the time label and the base coins before any multiplier.
struct AbsenceCase {
	const char *name;
	std::int64_t seconds;
	int rate;
	const char *shown;
	int base;
};

class Absence : public Offline, public ::testing::WithParamInterface<AbsenceCase> {};

} // namespace

// The base is rate * seconds / 3600 with the fraction dropped, but at least 1, and the time is
// held between 0 and 12 hours. Two hours, five minutes and nine seconds are 7509 s, so 7509 * 50 /
// 3600 = 104.29 pays 104.
TEST_P(Absence, PaysTheHourlyRateForAtMostTwelveHours)
{
	const AbsenceCase &c = GetParam();
	LeftAgo(c.seconds, c.rate);
	scene.Open();

	EXPECT_TRUE(scene.Shown("OfflinePanel"));
	EXPECT_EQ(scene.Label("Time_TMP"), c.shown);
	EXPECT_EQ(Panel().OfflineEarningCoinAmount, c.base);
	EXPECT_EQ(scene.Label("OfflineEarningCoinAmount_TMP"), std::to_string(c.base));
	// A consumed absence is stored as a single space, not removed. The fallback "absent" tells
	// that marker from a missing key.
	EXPECT_EQ(scene.store.GetString("OfflineTime", "absent"), " ") << "the absence is consumed";
}

// One minute at 50 is 0.83 coins and is raised to 1. At 80 an hour, 89 s give 1.98 and pay 1,
// while 91 s give 2.02 and pay 2, so the amount is cut, not rounded. Twelve hours at the last rate
// would be 24,000,000,000 coins and stop at the largest int.
INSTANTIATE_TEST_SUITE_P(Times, Absence,
	::testing::Values(AbsenceCase{"HalfAnHour", 30 * 60, 50, "0H:30M:0S", 25},
		AbsenceCase{"OneMinute", 60, 50, "0H:1M:0S", 1},
		AbsenceCase{"JustUnderTwoCoins", 89, 80, "0H:1M:29S", 1},
		AbsenceCase{"JustOverTwoCoins", 91, 80, "0H:1M:31S", 2},
		AbsenceCase{"MixedParts", 2 * 3600 + 5 * 60 + 9, 50, "2H:5M:9S", 104},
		AbsenceCase{"TwelveHours", 12 * 3600, 50, "12H:0M:0S", 600},
		AbsenceCase{"ThirteenHours", 13 * 3600, 50, "12H:0M:0S", 600},
		AbsenceCase{"ThreeDays", 3 * 24 * 3600, 50, "12H:0M:0S", 600},
		AbsenceCase{"ClockSetBack", -90, 50, "0H:0M:0S", 1},
		AbsenceCase{"ClockSetBackOverADay", -49 * 3600, 50, "0H:0M:0S", 1},
		AbsenceCase{"RateNearTheLargestInt", 12 * 3600, 2'000'000'000, "12H:0M:0S", 2'147'483'647}),
	[](const auto &test) { return std::string(test.param.name); });

// Half an hour at 50 gives a base of 25, so the amounts 50, 75 and 100 stand for times 2, 3 and 4.
TEST_F(Offline, ArrowAnglePicksTheMultiplier)
{
	LeftAgo(30 * 60);
	scene.Open();
	struct Case {
		float degrees;
		int shown;
	};
	for(Case c : {Case{-40.f, 100}, Case{-30.f, 75}, Case{-75.f, 50}, Case{0.f, 50}, Case{-60.f, 75}})
	{
		ArrowAt(c.degrees);
		EXPECT_EQ(Panel().AdsCoinAmount, c.shown) << c.degrees << " degrees";
		EXPECT_EQ(scene.Label("AdsCoinAmount_TMP"), std::to_string(c.shown)) << c.degrees << " degrees";
	}
	// Outside the swing nothing changes.
	ArrowAt(-85.f);
	// 75 is left over from the -60 degree case. An angle below -80 picks no multiplier, so the
	// last amount stays.
	EXPECT_EQ(Panel().AdsCoinAmount, 75);
}

TEST_F(Offline, TheMultiplierChangesExactlyAtItsEdges)
{
	LeftAgo(30 * 60);
	scene.Open();
	struct Case {
		float degrees;
		int multiplier;
	};
	// Each edge follows a case of another multiplier, so an edge that picks
	// none (and keeps the amount shown) is caught too.
	for(Case c : {Case{-40.f, 4}, Case{-10.f, 2}, Case{-10.01f, 3}, Case{-50.f, 4}, Case{-50.01f, 3},
			Case{-69.99f, 3}, Case{-70.f, 2}, Case{-40.f, 4}, Case{-80.f, 2}})
	{
		ArrowAt(c.degrees);
		EXPECT_EQ(Panel().AdsCoinAmount, 25 * c.multiplier) << c.degrees << " degrees";
	}
}

TEST_F(Offline, TheDialLightsTheMultiplierTheArrowPicks)
{
	LeftAgo(30 * 60);
	scene.Open();
	const engine::Color lit = Panel().SelectedSegmentColor;
	const engine::Color plain = Panel().SegmentColor;
	// With equal colours the comparisons below would hold whichever label was lit.
	ASSERT_NE(lit, plain);
	struct Case {
		float degrees;
		int segment;
	};
	// Both x2 labels and both x3 labels are told apart, and the x4 one is
	// not lit while the arrow is elsewhere.
	for(Case c : {Case{0.f, 0}, Case{-20.f, 1}, Case{-40.f, 2}, Case{-60.f, 3}, Case{-80.f, 4}, Case{-10.f, 0},
			Case{-70.f, 4}})
	{
		ArrowAt(c.degrees);
		// All five labels are checked at each angle, so a label left lit from the previous angle
		// fails as well.
		for(int i = 0; i < 5; ++i)
		{
			const engine::Color shown = scene.Object("Seg" + std::to_string(i)).Get<engine::Text>().color;
			EXPECT_EQ(shown, i == c.segment ? lit : plain) << "Seg" << i << " at " << c.degrees << " degrees";
		}
		EXPECT_EQ(Panel().AdsCoinAmount, 25 * OfflineEarning::Multiplier(c.degrees)) << "the amount of the lit label";
	}
}

TEST_F(Offline, TheMultipliedAmountStopsAtTheLargestInt)
{
	// The base itself is already at the int limit here, so any multiplication done in int would
	// overflow.
	LeftAgo(12 * 3600, 2'000'000'000);
	scene.Open();
	ASSERT_EQ(Panel().OfflineEarningCoinAmount, 2'147'483'647);
	ArrowAt(-40.f);
	EXPECT_EQ(Panel().AdsCoinAmount, 2'147'483'647) << "times 4, without wrapping";
	EXPECT_EQ(scene.Label("AdsCoinAmount_TMP"), "2147483647");
}

TEST_F(Offline, AReturnShowsNothingAndTheNextStartPaysOnlyTheTimeAway)
{
	scene.Open();
	ASSERT_FALSE(scene.Shown("OfflinePanel"));
	// Losing focus stores the leave time; regaining it turns the 600 s into OfflineBanked and puts
	// the marker back, without opening the panel.
	scene.harness.SetFocus(false);
	scene.harness.Clock().Advance(10 * 60);
	scene.harness.SetFocus(true);
	scene.harness.RunFor(4.f);
	EXPECT_FALSE(scene.Shown("OfflinePanel")) << "a return covers nothing";
	EXPECT_EQ(scene.store.GetString("OfflineTime", "absent"), " ");
	EXPECT_EQ(scene.Stored("OfflineBanked"), 600);

	// A second trip away adds to the bank; an hour of play after it does not.
	scene.harness.SetFocus(false);
	scene.harness.Clock().Advance(5 * 60);
	scene.harness.SetFocus(true);
	// This hour passes with the focus held, so no leave time is pending and it must not be paid.
	// The bank stays at 600 + 300 = 900 s, worth 12.5 coins, cut to 12.
	scene.harness.Clock().Advance(3600);
	scene.world.ReloadScene();
	scene.harness.Step();
	ASSERT_TRUE(scene.Shown("OfflinePanel"));
	EXPECT_EQ(scene.Label("Time_TMP"), "0H:15M:0S");
	EXPECT_EQ(Panel().OfflineEarningCoinAmount, 12) << "50 an hour for 900 s";
	EXPECT_FALSE(scene.store.HasKey("OfflineBanked")) << "the bank is consumed with the start";
	// The decline button appears only after 3 s, so the click has to wait for it.
	scene.harness.RunFor(3.1f);
	scene.harness.ClickButton("OfflineNoThanksBtn");
	EXPECT_EQ(scene.Stored("TotalCoin"), 12);

	scene.world.ReloadScene();
	scene.harness.Step();
	EXPECT_FALSE(scene.Shown("OfflinePanel")) << "nothing more is owed";
}

TEST_F(Offline, ABankAndAPendingLeaveArePaidTogether)
{
	// Back once (20 min banked), then left for good: the next start pays both.
	scene.store.SetInt("OEAmountt", 60);
	// 1200 s from the bank and 2400 s from the pending leave make 3600 s, one full hour at 60
	// coins. Paying only one of them would show 20 or 40 minutes.
	scene.store.SetInt("OfflineBanked", 20 * 60);
	LeftAgo(40 * 60, 60);
	scene.Open();
	EXPECT_EQ(scene.Label("Time_TMP"), "1H:0M:0S");
	EXPECT_EQ(Panel().OfflineEarningCoinAmount, 60);
	EXPECT_EQ(scene.store.GetString("OfflineTime", "absent"), " ");
	EXPECT_FALSE(scene.store.HasKey("OfflineBanked"));
}

// The balance goes from 40 to 40 + 25 = 65 and crosses the price of 50, so the three upgrades must
// change from the advertisement face to the gold one without a reload.
TEST_F(Offline, CollectingRefreshesTheUpgradeFaces)
{
	LeftAgo(30 * 60);
	scene.store.SetInt("TotalCoin", 40);
	scene.Open();
	ASSERT_TRUE(scene.Object("StartUnitsAds").ActiveSelf()) << "40 coins buy nothing at 50";
	scene.harness.RunFor(3.1f);
	scene.harness.ClickButton("OfflineNoThanksBtn");
	ASSERT_EQ(scene.Stored("TotalCoin"), 65);
	for(const char *face : {"StartUnitsGold", "PoduceSpeedGold", "OfflineEarnGold"})
		EXPECT_TRUE(scene.Object(face).ActiveSelf()) << face << ": 65 coins buy it";
	EXPECT_FALSE(scene.Object("StartUnitsAds").ActiveSelf());
}

TEST_F(Offline, OneSwingPassesTwoThreeFourThreeTwo)
{
	LeftAgo(30 * 60);
	scene.Open();
	std::vector<int> multipliers;
	for(int frame = 0; frame < 36; ++frame)
	{
		scene.harness.Step();
		// The base is 25 and far from the int limit, so this division gives the multiplier back
		// exactly.
		int multiplier = Panel().AdsCoinAmount / Panel().OfflineEarningCoinAmount;
		// Only changes are recorded: many frames in one band leave one entry, while a band entered
		// again later leaves a second.
		if(multipliers.empty() || multipliers.back() != multiplier)
			multipliers.push_back(multiplier);
	}
	EXPECT_EQ(multipliers, (std::vector<int>{2, 3, 4, 3, 2}));
	EXPECT_GE(Panel().rotate, -80.f);
	EXPECT_LE(Panel().rotate, 0.f);
}

TEST_F(Offline, RewardPaysTheAmountShownLessTheCountersCoin)
{
	LeftAgo(30 * 60);
	scene.store.SetInt("TotalCoin", 1000);
	scene.Open();
	ArrowAt(-40.f);
	ASSERT_EQ(Panel().AdsCoinAmount, 100);

	Panel().PassiveOfflinePanel();
	// 1000 + 100 - 1: the payment leaves out one coin of the amount shown.
	EXPECT_EQ(scene.Stored("TotalCoin"), 1099);
	EXPECT_EQ(scene.Ui().TotalCoinAmount, 1099);
	EXPECT_FALSE(scene.Shown("OfflinePanel"));
	// The stored total is final at once; the label is given time to reach it.
	scene.harness.RunFor(1.5f);
	EXPECT_EQ(scene.Label("TotalCoinTMP"), "1099");
}

TEST_F(Offline, DeclineAppearsAfterThreeSecondsAndCollectsTheBase)
{
	LeftAgo(30 * 60);
	scene.store.SetInt("TotalCoin", 40);
	scene.Open();
	scene.harness.RunFor(2.9f);
	EXPECT_FALSE(scene.Shown("OfflineNoThanksBtn"));
	scene.harness.RunFor(.2f);
	EXPECT_TRUE(scene.Shown("OfflineNoThanksBtn"));
	scene.harness.RunFor(.6f);
	EXPECT_NEAR(scene.Object("OfflineNoThanksBtn").LocalScale().x, 1.f, .01f);

	scene.harness.ClickButton("OfflineNoThanksBtn");
	EXPECT_EQ(scene.Stored("TotalCoin"), 65);
	EXPECT_EQ(scene.Label("TotalCoinTMP"), "65");
	EXPECT_FALSE(scene.Shown("OfflinePanel"));
	// The handler is called directly, as the panel with its button is already hidden. A second
	// payment would make 90.
	Panel().OfflineNoThanksBtn();
	EXPECT_EQ(scene.Stored("TotalCoin"), 65) << "collected once";
}

TEST_F(Offline, NothingPendingHidesThePanel)
{
	scene.Open();
	EXPECT_FALSE(scene.Shown("OfflinePanel"));
	// 500 is what the field holds when no absence has been worked out, so it shows that the
	// calculation was skipped.
	EXPECT_EQ(Panel().OfflineEarningCoinAmount, 500);
	EXPECT_EQ(scene.Label("Time_TMP"), "scene text");
}

TEST_F(Offline, SecondStartFindsNothingPending)
{
	LeftAgo(3600);
	scene.Open();
	ASSERT_TRUE(scene.Shown("OfflinePanel"));
	scene.world.ReloadScene();
	scene.harness.Step();
	EXPECT_FALSE(scene.Shown("OfflinePanel"));
	// An hour away gave 50 in the first scene. Reading 500 again shows that the reloaded panel
	// started afresh and calculated nothing.
	EXPECT_EQ(Panel().OfflineEarningCoinAmount, 500);
	EXPECT_EQ(scene.Label("OfflineEarningCoinAmount_TMP"), "scene text");
}

TEST_F(Offline, UnreadableTimeCountsAsNoAbsenceAndIsCleared)
{
	// The text is a date, but not in the form the clock writes, so it cannot be read back.
	scene.store.SetString("OfflineTime", "Dienstag, 9. Januar 2024 12:00");
	// The capture has to exist before Open(), since the stored time is read during the scene's
	// start.
	engine::LogCapture log;
	scene.Open();
	EXPECT_EQ(log.Count("\"OfflineTime\""), 1);
	EXPECT_EQ(scene.store.GetString("OfflineTime", "absent"), " ");
	EXPECT_FALSE(scene.Shown("OfflinePanel"));
	EXPECT_EQ(Panel().OfflineEarningCoinAmount, 500);
	scene.harness.RunFor(3.1f);
	// ActiveSelf reads the button's own flag, which can be set although the panel is hidden.
	EXPECT_TRUE(scene.Object("OfflineNoThanksBtn").ActiveSelf()) << "the decline timer still ran";
}
