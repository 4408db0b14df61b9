// Level progression through the real panels: the win and its coins, the
// advance to the next level and map with and without gifts left, level 100,
// the loss and the exit panel, the back key, focus and the gift bar. The
// campaign has a map of four levels and then one of three.
#include "CampaignScene.h"

#include "engine/platform/store/IntList.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

using flowtest::CampaignScene;

namespace {

// Gift numbers 0 to count - 1, in order; 0 gives an empty list. The count must not be negative, as
// it is cast to an unsigned size.
std::vector<int> Owned(int count)
{
	std::vector<int> list(static_cast<std::size_t>(count));
	std::iota(list.begin(), list.end(), 0);
	return list;
}

// The scene has map 0 with levels 0 to 3 and map 1 with levels 0 to 2. A test writes its profile
// through Position() and Gifts() before the scene is opened, since the start reads it.
class Progression : public ::testing::Test {
protected:
	Progression() : scene(flowtest::Maps({4, 3})) {}

	// The key names run against the parameters: "LevelIndex" holds the map and "MapIndex" the
	// level within that map. "AllLevels" is the running number shown to the player; it starts at 1
	// and is not derived from the other two.
	void Position(int map, int level, int number)
	{
		scene.store.SetInt("LevelIndex", map);
		scene.store.SetInt("MapIndex", level);
		scene.store.SetInt("AllLevels", number);
	}

	// The flow treats a list as complete from eight entries on, so 8 and 8 mean that no gift is
	// left.
	void Gifts(int playerIcons, int soldierIcons)
	{
		engine::WriteIntList(scene.store, "PlayerIconIndexs", Owned(playerIcons));
		engine::WriteIntList(scene.store, "SoldierIconIndexs", Owned(soldierIcons));
	}

	/// Won, with the win panel up: continue, or the advertisement's reward.
	void Win()
	{
		scene.Open();
		scene.PlayToMatch();
		scene.WinByDrag();
	}
	void Continue(bool advertisement)
	{
		// The reward is granted by calling its handler, as no advertisement runs here; the other
		// way goes through the real button.
		if(advertisement)
			scene.Ui().RewardEarnCoin();
		else
			scene.harness.ClickButton("NoThanks_Btn");
	}

	/// The stored position: map, level in map, level number.
	std::vector<int> StoredPosition()
	{
		// The fallbacks describe a new profile: first map, first level, number 1. A test can
		// therefore compare positions even when nothing has been stored yet.
		return {scene.Stored("LevelIndex", 0), scene.Stored("MapIndex", 0), scene.Stored("AllLevels", 1)};
	}

	CampaignScene scene;
};

} // namespace

// The advertisement's offer is three times the level's coins: 520 * 3 = 1560. Only the plain
// amount carries a plus sign.
TEST_F(Progression, WinPanelOffersTheLevelsCoins)
{
	scene.store.SetInt("LevelEarningCoin", 520);
	Win();
	EXPECT_EQ(scene.Label("LevelEarnCoinAmountTMP"), "+520");
	EXPECT_EQ(scene.Label("LevelBonusAdsCoinAmountTMP"), "1560");
	EXPECT_FALSE(scene.Shown("InGamePanel"));
	EXPECT_FLOAT_EQ(scene.Cam().orthographicSize, CampaignScene::OverviewSize) << "the camera returned first";
}

struct ContinueCase {
	const char *name;
	bool advertisement;
	int coins;
};

class FreshWin : public Progression, public ::testing::WithParamInterface<ContinueCase> {};

// A new profile earns 200 coins for its first level, or 600 with the advertisement. The win also
// stores 360 as the next level's reward, and that value does not depend on the way chosen.
TEST_P(FreshWin, PaysAdvancesAndReloads)
{
	Win();
	// The count is taken before Continue(), which starts the reload; read any later it could
	// already include it.
	std::uint64_t loads = scene.Loads();
	Continue(GetParam().advertisement);
	scene.harness.Step();

	EXPECT_GT(scene.Loads(), loads);
	EXPECT_EQ(scene.Stored("TotalCoin"), GetParam().coins);
	EXPECT_EQ(scene.Stored("LevelEarningCoin"), 360);
	EXPECT_EQ(StoredPosition(), (std::vector<int>{0, 1, 2}));
	EXPECT_EQ(scene.Label("LevelIndexTMP"), "关卡 2");
	EXPECT_EQ(scene.Label("TotalCoinTMP"), std::to_string(GetParam().coins));
	EXPECT_EQ(scene.Map().MapIndex, 1);
	EXPECT_TRUE(scene.Shown("MainMenu"));
	EXPECT_TRUE(scene.Shown(CampaignScene::LevelName(0, 1)));
}

INSTANTIATE_TEST_SUITE_P(Continue, FreshWin,
	::testing::Values(ContinueCase{"Continue", false, 200}, ContinueCase{"Advertisement", true, 600}),
	[](const auto &test) { return std::string(test.param.name); });

// A win on the last level of a map. map is the one actually played, nextMap the one stored
// afterwards, and giftFlow tells whether the gift panel comes between the win and the reload.
struct MapEndCase {
	const char *name;
	int map;
	int playerIcons;
	int soldierIcons;
	bool advertisement;
	bool giftFlow;
	int nextMap;
	/// The stored map index when it is not map: outside the campaign, it
	/// is played as map 0.
	int stored = -1;
};

class MapEnd : public Progression, public ::testing::WithParamInterface<MapEndCase> {};

TEST_P(MapEnd, AdvancesTheMapAtOnceOrAfterTheGiftFlow)
{
	const MapEndCase &c = GetParam();
	// Index of the map's last level: 3 on the map of four, 2 on the map of three.
	int last = c.map == 0 ? 3 : 2;
	// Any negative value of stored means that the profile names the played map itself.
	const int storedMap = c.stored >= 0 ? c.stored : c.map;
	Position(storedMap, last, 9);
	Gifts(c.playerIcons, c.soldierIcons);
	Win();
	std::uint64_t loads = scene.Loads();
	Continue(c.advertisement);

	// The position and the coins are checked while the panel is still up and again after it
	// closes. The win must store both before the gift flow, which then only triggers the reload.
	if(c.giftFlow)
	{
		scene.harness.RunFor(2.f);
		EXPECT_EQ(scene.Loads(), loads) << "nothing reloads until the gift flow ends";
		EXPECT_FALSE(scene.Shown("YouWon"));
		EXPECT_TRUE(scene.Shown("GiftPanel"));
		EXPECT_EQ(StoredPosition(), (std::vector<int>{c.nextMap, 0, 10})) << "the map's end is stored with its win";
		EXPECT_EQ(scene.Stored("TotalCoin"), c.advertisement ? 600 : 200) << "the level's coins are paid already";
		scene.harness.ClickButton("GiftNoThanksBtn");
	}
	// Without gifts the continue click alone must have reloaded, as no frame has been stepped
	// since.
	EXPECT_GT(scene.Loads(), loads);
	EXPECT_EQ(StoredPosition(), (std::vector<int>{c.nextMap, 0, 10}));
	EXPECT_EQ(scene.Stored("TotalCoin"), c.advertisement ? 600 : 200) << "the gift flow pays nothing itself";

	scene.harness.Step();
	EXPECT_EQ(scene.Map().LevelIndex, c.nextMap);
	EXPECT_EQ(scene.Map().MapIndex, 0);
	EXPECT_TRUE(scene.Shown("MainMenu"));
	EXPECT_FALSE(scene.Shown("GiftPanel"));
}

// The continue button skips the gift flow only when both lists are complete; 7 and 7, 8 and 3 or 2
// and 9 still open it. The advertisement opens it even at 8 and 8. A stored map of 40 is played as
// map 0 and must lead to map 1, so the advance counts from the played map and not from the stored
// number.
INSTANTIATE_TEST_SUITE_P(Maps, MapEnd,
	::testing::Values(MapEndCase{"GiftsLeft", 0, 0, 0, false, true, 1},
		MapEndCase{"EveryGiftOwned", 0, 8, 8, false, false, 1},
		MapEndCase{"SevenOfEachLeaveGifts", 0, 7, 7, false, true, 1},
		MapEndCase{"OnlyPlayerIconsComplete", 0, 8, 3, false, true, 1},
		MapEndCase{"OnlySoldierIconsComplete", 0, 2, 9, false, true, 1},
		MapEndCase{"AdvertisementOpensTheGiftFlowAnyway", 0, 8, 8, true, true, 1},
		MapEndCase{"LastMapWrapsAtOnce", 1, 8, 8, false, false, 0},
		MapEndCase{"LastMapWrapsAfterGifts", 1, 0, 0, false, true, 0},
		MapEndCase{"StoredMapOutsideTheCampaignAdvancesFromTheMapPlayed", 0, 0, 0, false, true, 1, 40},
		MapEndCase{"StoredMapOutsideTheCampaignAfterTheAdvertisement", 0, 0, 0, true, true, 1, 40}),
	[](const auto &test) { return std::string(test.param.name); });

// The win on map 0's last level has to be stored in full before the gift panel opens. Otherwise a
// stop at that point would replay the level and pay its coins a second time.
TEST_F(Progression, AStopWhileTheGiftPanelIsUpResumesOnTheNextMapAndPaysNothingAgain)
{
	struct Case {
		const char *name;
		bool advertisement;
		bool leavePanel;
	};
	for(const Case c : {Case{"killed after continue", false, false}, Case{"killed after the advertisement", true, false},
			Case{"quit from the leave panel", false, true}})
	{
		SCOPED_TRACE(c.name);
		// Each case gets a scene and store of its own, so no coins or position carry over from the
		// case before.
		CampaignScene fresh(flowtest::Maps({4, 3}));
		fresh.store.SetInt("MapIndex", 3);
		fresh.store.SetInt("AllLevels", 4);
		fresh.Open();
		fresh.PlayToMatch();
		fresh.WinByDrag();
		if(c.advertisement)
			fresh.Ui().RewardEarnCoin();
		else
			fresh.harness.ClickButton("NoThanks_Btn");
		fresh.harness.Step();
		ASSERT_TRUE(fresh.Shown("GiftPanel"));
		const int coins = fresh.Stored("TotalCoin");
		// Only the third case leaves through the game's own handler. The other two just stop, so
		// nothing gets a chance to save at the end.
		if(c.leavePanel)
			fresh.Ui().LeaveGame();

		// The next launch reads the profile as the stop left it.
		fresh.Open();
		// Opening the same scene object again keeps its store. Level 3 of map 0 with number 4 must
		// have become level 0 of map 1 with number 5.
		EXPECT_EQ(fresh.Stored("LevelIndex", 0), 1);
		EXPECT_EQ(fresh.Stored("MapIndex", 0), 0);
		EXPECT_EQ(fresh.Stored("AllLevels", 1), 5);
		EXPECT_EQ(fresh.Map().LevelIndex, 1);
		EXPECT_EQ(fresh.Map().MapIndex, 0);
		EXPECT_EQ(fresh.Label("LevelIndexTMP"), "关卡 5");
		EXPECT_EQ(fresh.Stored("TotalCoin"), coins);

		// The next win is the next map's first, paid once.
		fresh.PlayToMatch();
		fresh.WinByDrag();
		fresh.harness.ClickButton("NoThanks_Btn");
		fresh.harness.Step();
		EXPECT_EQ(fresh.Stored("LevelIndex", 0), 1);
		EXPECT_EQ(fresh.Stored("MapIndex", 0), 1);
		EXPECT_EQ(fresh.Stored("AllLevels", 1), 6);
		// After the plain win this is 200 + 360 = 560, after the advertisement 600 + 360 = 960.
		EXPECT_EQ(fresh.Stored("TotalCoin"), coins + 360) << "the second win's reward";
	}
}

// The win stores number 100 first; closing the gift panel then leads to the game-finished panel
// and not to a reload.
TEST_F(Progression, LevelNinetyNineAtAMapsEndEndsOnTheGameFinishedPanel)
{
	Position(0, 3, 99);
	Win();
	scene.harness.ClickButton("NoThanks_Btn");
	// Counted after the continue click, so the comparison below covers only what the gift panel's
	// button does.
	std::uint64_t loads = scene.Loads();
	scene.harness.ClickButton("GiftNoThanksBtn");
	scene.harness.RunFor(1.f);

	EXPECT_EQ(scene.Loads(), loads) << "the game-finished panel waits for the player";
	EXPECT_TRUE(scene.Shown("GameFinishPanel"));
	EXPECT_EQ(StoredPosition(), (std::vector<int>{1, 0, 100}));

	// Its control starts the game again from nothing.
	scene.harness.ClickButton("GameFinishBtn");
	EXPECT_GT(scene.Loads(), loads);
	// The keys must be gone, not zeroed: the next start then falls back to its defaults and shows
	// level 1 with 0 coins.
	for(const char *key : {"TotalCoin", "LevelEarningCoin", "LevelIndex", "MapIndex", "AllLevels", "PlayerIconIndexs"})
		EXPECT_FALSE(scene.store.HasKey(key)) << key;
	scene.harness.Step();
	EXPECT_EQ(scene.Label("LevelIndexTMP"), "关卡 1");
	EXPECT_EQ(scene.Label("TotalCoinTMP"), "0");
}

// The game-finished panel belongs to the end of the gift flow. A continue that reloads directly
// never meets it, so the number goes from 100 to 101 in the first case and from 99 to 100 in the
// second.
TEST_F(Progression, ContinuePathGoesOnPastLevelOneHundred)
{
	struct Case {
		int level;
		int number;
		int playerIcons;
	};
	// Mid-map at 100, and the end of a map at 99 with every gift owned.
	for(Case c : {Case{1, 100, 0}, Case{3, 99, 8}})
	{
		CampaignScene fresh(flowtest::Maps({4, 3}));
		fresh.store.SetInt("MapIndex", c.level);
		fresh.store.SetInt("AllLevels", c.number);
		// The same count fills both lists. Eight of each at the map's end keeps the gift flow
		// away; in mid-map the lists do not matter.
		engine::WriteIntList(fresh.store, "PlayerIconIndexs", Owned(c.playerIcons));
		engine::WriteIntList(fresh.store, "SoldierIconIndexs", Owned(c.playerIcons));
		fresh.Open();
		fresh.PlayToMatch();
		fresh.WinByDrag();
		std::uint64_t loads = fresh.Loads();
		fresh.harness.ClickButton("NoThanks_Btn");
		fresh.harness.Step();
		EXPECT_GT(fresh.Loads(), loads) << "level " << c.number;
		EXPECT_EQ(fresh.Stored("AllLevels"), c.number + 1);
		EXPECT_FALSE(fresh.Shown("GameFinishPanel"));
		EXPECT_EQ(fresh.Label("LevelIndexTMP"), "关卡 " + std::to_string(c.number + 1));
	}
}

TEST_F(Progression, AboveLevelOneHundredOpponentsStartFromTheFixedRow)
{
	// 10 start units: an opponent starts with 10 + trunc(1.0) soldiers from
	// level 101, and with row 0's 0 + trunc(2.5) up to level 100.
	for(int number : {100, 101})
	{
		CampaignScene fresh(flowtest::Maps({4, 3}));
		// Only the number differs between the two runs; both play the first level of the first
		// map, so the change in soldiers comes from the number alone.
		fresh.store.SetInt("AllLevels", number);
		fresh.Open();
		EXPECT_EQ(fresh.Area(1).SoldierCount, number > 100 ? 11 : 2) << "level " << number;
	}
}

struct LeaveCase {
	const char *name;
	bool exitPanel;
	int coins;
};

class LeaveMatch : public Progression, public ::testing::WithParamInterface<LeaveCase> {};

// Starting from 50 coins, the exit panel pays nothing and a loss pays 100, which gives 150.
// Neither way moves the stored position.
TEST_P(LeaveMatch, ReturnsToTheSameLevelAndPaysOnlyALoss)
{
	Position(0, 2, 3);
	scene.store.SetInt("TotalCoin", 50);
	scene.Open();
	scene.PlayToMatch();
	std::uint64_t loads = scene.Loads();

	if(GetParam().exitPanel)
	{
		scene.harness.ClickButton("PauseBtn");
		// The pause stops game time. The menu button has to set the scale back to 1, or the scene
		// that follows would stand still.
		EXPECT_FLOAT_EQ(scene.world.GetTime().timeScale, 0.f);
		EXPECT_TRUE(scene.Shown("ExitGamePanel"));
		scene.harness.ClickButton("MenuBtn");
		EXPECT_FLOAT_EQ(scene.world.GetTime().timeScale, 1.f);
	}
	else
	{
		// The player's only area falls with nobody on the march.
		scene.Area(0).PlayerIndex = 1;
		ASSERT_TRUE(scene.harness.RunUntil([&] { return scene.Ui().fail; }, 10));
		double lost = scene.world.GetTime().time;
		ASSERT_TRUE(scene.harness.RunUntil([&] { return scene.Shown("FailPanel"); }, 200));
		// The tolerance is two frames at 60 per second, as the delay can only be seen to end on a
		// frame.
		EXPECT_NEAR(scene.world.GetTime().time - lost, 2.0, 2.0 / 60.0) << "the fail sequence opens 2 s later";

		// Every owned area stopped producing.
		int garrison = scene.Area(1).SoldierCount;
		scene.harness.RunFor(3.f);
		EXPECT_EQ(scene.Area(1).SoldierCount, garrison);

		scene.harness.ClickButton("FailNoThanksBtn");
		EXPECT_FALSE(scene.Shown("FailPanel"));
		EXPECT_TRUE(scene.Shown("YouLose"));
		scene.harness.ClickButton("LoseContinueBtn");
	}
	// The reload may come some frames after the click, so the test waits for the counter and not
	// for a fixed time.
	ASSERT_TRUE(scene.harness.RunUntil([&] { return scene.Loads() > loads; }, 60));
	EXPECT_EQ(scene.Stored("TotalCoin"), GetParam().coins);
	EXPECT_EQ(StoredPosition(), (std::vector<int>{0, 2, 3})) << "the level is played again";
	scene.harness.Step();
	EXPECT_EQ(scene.Label("TotalCoinTMP"), std::to_string(GetParam().coins));
	EXPECT_FLOAT_EQ(scene.Cam().orthographicSize, CampaignScene::OverviewSize);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveMatch,
	::testing::Values(LeaveCase{"ExitPanel", true, 50}, LeaveCase{"Loss", false, 150}),
	[](const auto &test) { return std::string(test.param.name); });

// Two starts in one scene must give one opening. Hiding the panel by hand makes a second opening
// visible, which would otherwise change nothing on screen.
TEST_F(Progression, FailSequenceOpensOncePerScene)
{
	scene.Open();
	scene.PlayToMatch();
	scene.Ui().YouLoseFunc();
	scene.Ui().YouLoseFunc();
	scene.harness.RunFor(2.1f);
	ASSERT_TRUE(scene.Shown("FailPanel"));
	scene.Object("FailPanel").SetActive(false);
	scene.harness.RunFor(1.f);
	EXPECT_FALSE(scene.Shown("FailPanel")) << "the second start found the sequence opened";
	EXPECT_FALSE(scene.Ui().IsReadyAds);
}

// The key is read as a state, not as a single press: each frame with it down shows the panel
// again. Only the panel's own button closes it, and that lasts because the key has been released
// by then.
TEST_F(Progression, BackKeyHeldKeepsTheLeavePanelShown)
{
	scene.Open();
	engine::Input &input = scene.harness.GetInput();
	input.KeyDown(engine::Key::Back);
	for(int frame = 0; frame < 5; ++frame)
	{
		scene.harness.Step();
		EXPECT_TRUE(scene.Shown("LeaveGamePanel")) << "frame " << frame;
	}
	// Hidden while the key is still down, it is shown again.
	scene.Ui().IsLeaveGame(false);
	scene.harness.Step();
	EXPECT_TRUE(scene.Shown("LeaveGamePanel"));

	input.KeyUp(engine::Key::Back);
	scene.harness.Step();
	EXPECT_TRUE(scene.Shown("LeaveGamePanel")) << "releasing the key does not hide it";
	scene.harness.ClickButton("LeaveNoBtn");
	scene.harness.Step(5);
	EXPECT_FALSE(scene.Shown("LeaveGamePanel"));
}

TEST_F(Progression, LeavingStoresTheTimeAndTheStartFlag)
{
	scene.Open();
	scene.harness.PressKey(engine::Key::Back);
	// The clock moves on while the panel is up, so the stored time must be that of the
	// confirmation and not that of the back key.
	scene.harness.Clock().Advance(90);
	scene.harness.ClickButton("LeaveYesBtn");
	const engine::Clock &clock = scene.harness.Clock();
	EXPECT_EQ(scene.store.GetString("OfflineTime", " "), clock.Format(clock.Now()));
	EXPECT_EQ(scene.Stored("IsGameStart"), 1);
}

TEST_F(Progression, LosingFocusStoresTheTimeAndNothingElse)
{
	scene.Open();
	scene.PlayToMatch();
	scene.harness.RunFor(1.f);
	const engine::Clock &clock = scene.harness.Clock();
	// Taken before the focus goes, as the time stored must be the moment of leaving.
	std::string left = clock.Format(clock.Now());

	scene.harness.SetFocus(false);
	EXPECT_EQ(scene.store.GetString("OfflineTime", " "), left);
	EXPECT_EQ(scene.Stored("IsGameStart"), 1);
	// The profile is new and no level has been won, so these keys can exist only if losing focus
	// wrote them.
	for(const char *key : {"TotalCoin", "AllLevels", "MapIndex", "LevelIndex"})
		EXPECT_FALSE(scene.store.HasKey(key)) << key;

	scene.harness.Clock().Advance(600);
	scene.harness.SetFocus(true);
	scene.harness.RunFor(4.f);
	EXPECT_EQ(scene.store.GetString("OfflineTime", "absent"), " ") << "the absence is banked on the return";
	EXPECT_EQ(scene.Stored("OfflineBanked"), 600);
	EXPECT_FALSE(scene.Shown("OfflinePanel")) << "nothing covers the match";
	EXPECT_TRUE(scene.Ui().IsGameStart) << "the match goes on";
	EXPECT_FALSE(scene.Ui().IsGameFinish);
	EXPECT_TRUE(scene.Shown("InGamePanel"));
	// Winning the match shows that it can still be played after the interruption, beyond what the
	// flags say.
	scene.WinByDrag();
}

// from and to are in the order of StoredPosition(): map, level in map, level number.
struct ShortcutCase {
	const char *name;
	bool next;
	std::vector<int> from;
	std::vector<int> to;
	bool reloads;
};

class Shortcut : public Progression, public ::testing::WithParamInterface<ShortcutCase> {};

// Stepping forward also grants 20000 coins, stepping back none. A step that cannot move the
// position must not reload either.
TEST_P(Shortcut, MovesTheStoredPosition)
{
	const ShortcutCase &c = GetParam();
	Position(c.from[0], c.from[1], c.from[2]);
	scene.Open();
	std::uint64_t loads = scene.Loads();
	if(c.next)
		scene.Ui().NextlevelTest();
	else
		scene.Ui().previosLevel();
	EXPECT_EQ(StoredPosition(), c.to);
	EXPECT_EQ(scene.Loads() > loads, c.reloads);
	EXPECT_EQ(scene.Stored("TotalCoin", 0), c.next ? 20000 : 0);
}

// Stepping back from map 1, level 0 lands on level 3, the last of the map before. Stepping on from
// the last map returns to map 0 while the number goes on from 7 to 8. At the very start there is
// nothing before, so position and scene stay as they are.
INSTANTIATE_TEST_SUITE_P(Developer, Shortcut,
	::testing::Values(ShortcutCase{"NextInMap", true, {0, 1, 2}, {0, 2, 3}, true},
		ShortcutCase{"NextMap", true, {0, 3, 4}, {1, 0, 5}, true},
		ShortcutCase{"NextWraps", true, {1, 2, 7}, {0, 0, 8}, true},
		ShortcutCase{"PreviousInMap", false, {0, 2, 3}, {0, 1, 2}, true},
		ShortcutCase{"PreviousMap", false, {1, 0, 5}, {0, 3, 4}, true},
		ShortcutCase{"PreviousAtTheVeryStart", false, {0, 0, 1}, {0, 0, 1}, false}),
	[](const auto &test) { return std::string(test.param.name); });

// One position and gift count with the layout expected for it: size of the bar's background, place
// of the play button, number of level marks, and whether the bar is shown at all.
struct GiftBarCase {
	const char *name;
	int map;
	int level;
	int owned;
	engine::Vec2 background;
	engine::Vec2 play;
	int marks;
	bool barShown;
};

class GiftProgress : public Progression, public ::testing::WithParamInterface<GiftBarCase> {};

TEST_P(GiftProgress, LaysItselfOutForTheMap)
{
	const GiftBarCase &c = GetParam();
	Position(c.map, c.level, 1);
	Gifts(c.owned, c.owned);
	scene.Open();

	EXPECT_EQ(scene.Object("GiftBarBg").Get<engine::UIRect>().sizeDelta, c.background);
	EXPECT_EQ(scene.Object("PlayBtn").Get<engine::UIRect>().anchoredPosition, c.play);
	EXPECT_EQ(scene.Shown("GiftBarParent"), c.barShown);
	// All four marks are checked even on the map of three levels, where the last one must be
	// inactive. Marks below the current level carry the won picture: at level 2, marks 0 and 1.
	for(int i = 0; i < 4; ++i)
	{
		engine::GameObject &mark = scene.Object("Mark " + std::to_string(i));
		EXPECT_EQ(mark.ActiveSelf(), i < c.marks) << "mark " << i;
		EXPECT_EQ(mark.Get<engine::Image>().sprite, i < c.level ? "ui/level_won" : "ui/level_open") << "mark " << i;
	}
}

// The background's width follows the map's level count, 470 for four and 370 for three. The play
// button sits at x = 30 only beside the wide bar; with the narrow bar or a hidden one it is at
// -12.5. A hidden bar is still laid out, with its four marks set.
INSTANTIATE_TEST_SUITE_P(Maps, GiftProgress,
	::testing::Values(GiftBarCase{"FourLevels", 0, 2, 0, {470.f, 77.f}, {30.f, -170.38f}, 4, true},
		GiftBarCase{"ThreeLevels", 1, 1, 5, {370.f, 77.f}, {-12.5f, -170.38f}, 3, true},
		GiftBarCase{"EveryGiftOwned", 0, 3, 8, {470.f, 77.f}, {-12.5f, -170.38f}, 4, false},
		GiftBarCase{"SevenOwnedLeaveGifts", 0, 2, 7, {470.f, 77.f}, {30.f, -170.38f}, 4, true}),
	[](const auto &test) { return std::string(test.param.name); });

// The stored start flag: the match flow's start resets it to 0 (so the
// starting area takes the purchased units even after a quit left 1), and
// losing focus or leaving sets it to 1.
TEST_F(Progression, TheMatchFlowsStartClearsTheStartFlag)
{
	scene.store.SetInt("IsGameStart", 1);
	scene.store.SetInt("SUCount", 17);
	scene.Open();
	// The flag ends at 1, the value it was seeded with, so it cannot show the reset by itself. The
	// 17 purchased units in the area do.
	EXPECT_EQ(scene.Area(0).SoldierCount, 17) << "the flow wrote 0 before the area started";
	EXPECT_EQ(scene.Stored("IsGameStart"), 1) << "and the area took them once";
}

namespace {

class StartFlag : public Progression, public ::testing::WithParamInterface<bool> {};

} // namespace

TEST_P(StartFlag, LosingFocusOrLeavingSetsIt)
{
	scene.Open();
	// The scene's start leaves the flag at 1, so it is cleared after Open(); otherwise the check
	// would pass without the step under test.
	scene.store.SetInt("IsGameStart", 0);
	if(GetParam())
		scene.Ui().LeaveGame();
	else
		scene.harness.SetFocus(false);
	EXPECT_EQ(scene.Stored("IsGameStart"), 1);
}

// Bool() runs the test with false and true; true leaves through the game's handler, false takes
// the focus away.
INSTANTIATE_TEST_SUITE_P(Ways, StartFlag, ::testing::Bool(),
	[](const auto &test) { return std::string(test.param ? "Leaving" : "LosingFocus"); });
