// The main menu: the upgrade buttons as a fresh or a rich profile sees them,
// purchases through the real buttons, the advertisement instead of coins,
// and the coin counter.
#include "CampaignScene.h"

#include "engine/platform/services/RecordingBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using flowtest::CampaignScene;

namespace {

// Drives the main menu through its real buttons and checks that the stored profile, the labels and
// the button faces agree after every purchase or reward. The fixture writes the coins to the store
// first and then opens the scene, so the menu starts from that balance. A click either spends
// coins at once or leaves a recorded bridge call that asks for a video. The reward for a video
// arrives only when a test calls the UI manager's method itself, so request and reward can be
// checked apart.
struct Button {
	const char *click;
	const char *ads;
	const char *gold;
	const char *state;
};

const Button StartUnits{"StartUnitsBtn", "StartUnitsAds", "StartUnitsGold", "StartUnitsState"};
const Button ProduceSpeed{"PoduceSpeedBtn", "PoduceSpeedAds", "PoduceSpeedGold", "PoduceSpeedState"};
const Button Offline{"OfflineEarnBtn", "OfflineEarnAds", "OfflineEarnGold", "OfflineEarnState"};

// Orange and Grey both use the gold object; only the sprite and the state colour tell them apart.
enum class Face { Advertisement, Orange, Grey };

class Menu : public ::testing::Test {
protected:
	void Open(int coins)
	{
		// Zero coins leave the key unset, so Open(0) is a profile that has never stored a balance.
		if(coins > 0)
			scene.store.SetInt("TotalCoin", coins);
		scene.Open();
		// Drops whatever the scene start sent over the bridge, so later counts hold only what the
		// test's own clicks caused.
		scene.harness.Bridge().ClearCalls();
	}

	// Reads the face from the objects, not from the stored coins. The advertisement case returns
	// before the sprite is looked at, because a button in that state keeps its authored sprite. A
	// look that is neither fully orange nor fully grey fails the expectations and still returns
	// Grey.
	Face Shows(const Button &button)
	{
		bool ads = scene.Object(button.ads).ActiveSelf();
		EXPECT_NE(ads, scene.Object(button.gold).ActiveSelf()) << button.click << ": exactly one face";
		if(ads)
			return Face::Advertisement;
		const std::string &sprite = scene.Object(button.click).Get<engine::Image>().sprite;
		engine::Color state = scene.Object(button.state).Get<engine::Image>().color;
		if(sprite == "ui/orange" && state == scene.Ui().OrangeColor)
			return Face::Orange;
		EXPECT_EQ(sprite, "ui/grey");
		EXPECT_EQ(state, scene.Ui().GrayColor);
		return Face::Grey;
	}

	// Lists every bridge call since the last clear without filtering by name, so an empty result
	// means that nothing at all was sent.
	std::vector<std::string> VideoRequests()
	{
		std::vector<std::string> methods;
		for(const engine::BridgeCall &call : scene.harness.Bridge().Calls())
			methods.push_back(call.method);
		return methods;
	}

	CampaignScene scene;
};

} // namespace

TEST_F(Menu, FreshProfileOffersEveryUpgradeForAVideo)
{
	Open(0);
	for(const char *label : {"StartUnitsLevelTMP", "PoduceSpeedLevelTMP", "OfflineLevelTMP"})
		EXPECT_EQ(scene.Label(label), "Lvl 1") << label;
	for(const char *label : {"StartUnitsCoinTMP", "PoduceSpeedCoinTMP", "OfflineCoinTMP"})
		EXPECT_EQ(scene.Label(label), "50") << label;
	EXPECT_EQ(scene.Label("StartUnitsCountTMP"), "10");
	EXPECT_EQ(scene.Label("PoduceSpeedTimeTMP"), "1.00");
	EXPECT_EQ(scene.Label("OfflineAmountTMP"), "50");
	EXPECT_EQ(scene.Label("TotalCoinTMP"), "0");
	for(const Button *button : {&StartUnits, &ProduceSpeed, &Offline})
	{
		EXPECT_EQ(Shows(*button), Face::Advertisement) << button->click;
		EXPECT_EQ(scene.Object(button->click).Get<engine::Image>().sprite, "ui/authored") << "the look stays";
	}
}

TEST_F(Menu, BuyingStartUnitsSpendsAtOnceAndCountsTheLabelDown)
{
	// 60 coins pay the price of 50 and leave 10. That is below the 50 of the other two upgrades
	// and the new 145 of this one, so all three buttons turn to the advertisement afterwards.
	Open(60);
	EXPECT_EQ(Shows(StartUnits), Face::Orange);
	scene.harness.ClickButton(StartUnits.click);

	EXPECT_EQ(scene.Stored("TotalCoin"), 10) << "stored before the animation ends";
	// Each purchase raises the price by 95: 50 becomes 145.
	EXPECT_EQ(scene.Stored("SUCoin"), 145);
	EXPECT_EQ(scene.Stored("SULevel"), 2);
	EXPECT_EQ(scene.Stored("SUCount"), 11);
	EXPECT_EQ(scene.Label("StartUnitsLevelTMP"), "Lvl 2");
	EXPECT_EQ(scene.Label("StartUnitsCoinTMP"), "145");
	EXPECT_EQ(scene.Label("StartUnitsCountTMP"), "11");
	for(const Button *button : {&StartUnits, &ProduceSpeed, &Offline})
		EXPECT_EQ(Shows(*button), Face::Advertisement) << button->click;
	EXPECT_EQ(scene.Area(0).SoldierCount, 11) << "the starting area takes the new start units";
	EXPECT_TRUE(VideoRequests().empty());

	// The label pops to 1.3 in 0.2 s, counts 60 to 10 in 1 s, then settles.
	engine::GameObject &label = scene.Object("TotalCoinTMP");
	// The checks follow the phases: at 0.2 s the pop is complete and the count has not begun, at
	// 0.75 s the count is under way, at 1.25 s it is over, and at 1.55 s the scale is back to 1.
	// The halfway check accepts any value strictly between the ends, so it does not depend on the
	// easing.
	scene.harness.RunFor(.2f);
	EXPECT_NEAR(label.LocalScale().x, 1.3f, .01f);
	EXPECT_EQ(scene.Label("TotalCoinTMP"), "60");
	scene.harness.RunFor(.55f);
	int halfway = std::stoi(scene.Label("TotalCoinTMP"));
	EXPECT_GT(halfway, 10);
	EXPECT_LT(halfway, 60);
	scene.harness.RunFor(.5f);
	EXPECT_EQ(scene.Label("TotalCoinTMP"), "10");
	scene.harness.RunFor(.3f);
	EXPECT_NEAR(label.LocalScale().x, 1.f, .01f);
}

TEST_F(Menu, ExactlyEnoughCoinsBuysAndLeavesNothing)
{
	// The balance equals the price, so this fails if the purchase demands more coins than it
	// costs. One step of this upgrade also raises the hourly amount from 50 to 80.
	Open(50);
	scene.harness.ClickButton(Offline.click);
	EXPECT_EQ(scene.Stored("TotalCoin"), 0);
	EXPECT_EQ(scene.Stored("OEAmountt"), 80);
	EXPECT_EQ(scene.Stored("OECoinn"), 145);
	EXPECT_EQ(scene.Stored("OELevell"), 2);
	EXPECT_EQ(scene.Label("OfflineAmountTMP"), "80");
}

// A number of purchases and the label expected after them, with two decimals.
struct SpeedCase {
	int steps;
	const char *shown;
};

class ProductionSpeed : public Menu, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ProductionSpeed, StepsAddSevenHundredthsEach)
{
	// Ten purchases cost 4775 coins in total, so the balance never turns a click into a video
	// request.
	Open(100000);
	int spent = 0;
	for(int step = 0; step < GetParam().steps; ++step)
	{
		// The price paid by this click, before it rises: 50, 145 and 240 for the first three, 435
		// together.
		spent += 50 + 95 * step;
		scene.harness.ClickButton(ProduceSpeed.click);
	}
	EXPECT_EQ(scene.Label("PoduceSpeedTimeTMP"), GetParam().shown);
	EXPECT_EQ(scene.Stored("PSLevel"), 1 + GetParam().steps);
	EXPECT_EQ(scene.Stored("PSCoin"), 50 + 95 * GetParam().steps);
	EXPECT_EQ(scene.Stored("TotalCoin"), 100000 - spent);
	// The tolerance absorbs the rounding of repeated float additions. The area checks below
	// compare with the stored value instead, so they can be strict.
	EXPECT_NEAR(scene.store.GetFloat("PSTime", 0.f), 1.f + .07f * static_cast<float>(GetParam().steps), 1e-5f);
	EXPECT_FLOAT_EQ(scene.Area(0).SpawnTime, scene.store.GetFloat("PSTime", 0.f)) << "the starting area's rate";
	// The opponents follow: row rate 1 plus a quarter of the player's.
	EXPECT_FLOAT_EQ(scene.Area(1).SpawnTime, 1.f + .25f * scene.store.GetFloat("PSTime", 0.f));
}

INSTANTIATE_TEST_SUITE_P(Steps, ProductionSpeed, ::testing::Values(SpeedCase{3, "1.21"}, SpeedCase{10, "1.70"}));

TEST_F(Menu, VideoRewardAddsALevelOnceAndGreysTheButton)
{
	// A profile that has already bought one step: the next costs 145, which 20 coins cannot pay.
	scene.store.SetInt("SUCoin", 145);
	scene.store.SetInt("SULevel", 2);
	scene.store.SetInt("SUCount", 11);
	Open(20);
	scene.harness.ClickButton(StartUnits.click);
	EXPECT_EQ(VideoRequests(), (std::vector<std::string>{"ShowStartUnitsAds"})) << "too few coins ask for a video";
	EXPECT_EQ(scene.Stored("TotalCoin"), 20) << "and spend nothing";
	EXPECT_EQ(scene.Stored("SULevel"), 2);

	// The native layer's call-back after the video, as the dispatcher
	// forwards it.
	scene.Ui().ShowStartUnitsAds();
	EXPECT_EQ(scene.Stored("SULevel"), 3);
	EXPECT_EQ(scene.Stored("SUCount"), 12);
	EXPECT_EQ(scene.Stored("SUCoin"), 145) << "the video does not raise the price";
	EXPECT_EQ(Shows(StartUnits), Face::Grey);
	EXPECT_EQ(scene.Area(0).SoldierCount, 12);

	scene.harness.ClickButton(StartUnits.click);
	EXPECT_EQ(VideoRequests().size(), 1u) << "one video per upgrade and visit";
	EXPECT_EQ(scene.Stored("SULevel"), 3);
	EXPECT_EQ(scene.Stored("TotalCoin"), 20);

	// The offer comes back with the next scene.
	scene.world.ReloadScene();
	// The reload does not pass through Open, so the first request stays recorded and the next
	// click brings the count to two.
	scene.harness.Step();
	EXPECT_EQ(Shows(StartUnits), Face::Advertisement);
	scene.harness.ClickButton(StartUnits.click);
	EXPECT_EQ(VideoRequests().size(), 2u);
}

// Calls each reward on a scene of its own, so a reward that stepped the wrong upgrade could not be
// hidden by an earlier case. The price keys must stay absent, since only a purchase writes a
// price.
TEST(MenuVideo, EveryRewardStepsItsOwnUpgrade)
{
	struct Case {
		void (UIManager::*reward)();
		const char *levelKey;
		const char *valueKey;
		float value;
	};
	for(Case c : {Case{&UIManager::ShowStartUnitsAds, "SULevel", "SUCount", 11.f},
			Case{&UIManager::ShowPoduceSpeedAds, "PSLevel", "PSTime", 1.07f},
			Case{&UIManager::ShowOfflineAds, "OELevell", "OEAmountt", 80.f}})
	{
		CampaignScene fresh;
		fresh.Open();
		(fresh.Ui().*c.reward)();
		EXPECT_EQ(fresh.Stored(c.levelKey), 2) << c.levelKey;
		// The production time is stored as a float and the other two values as integers, so the
		// key decides which getter is used.
		float stored = std::string(c.valueKey) == "PSTime" ? fresh.store.GetFloat(c.valueKey, 0.f)
			: static_cast<float>(fresh.Stored(c.valueKey));
		EXPECT_FLOAT_EQ(stored, c.value) << c.valueKey;
		for(const char *price : {"SUCoin", "PSCoin", "OECoinn"})
			EXPECT_FALSE(fresh.store.HasKey(price)) << price;
	}
}

TEST_F(Menu, CoinCounterCountsFromTheCoinsShown)
{
	Open(1000);
	// The argument is the amount to take away: 1000 - (-300) = 1300. The store has the result at
	// once, while the label needs the 1.5 s below to count up to it.
	scene.Ui().TotalCoinTextAnim(-300);
	EXPECT_EQ(scene.Stored("TotalCoin"), 1300) << "a negative amount adds";
	scene.harness.RunFor(1.5f);
	EXPECT_EQ(scene.Label("TotalCoinTMP"), "1300");
}
