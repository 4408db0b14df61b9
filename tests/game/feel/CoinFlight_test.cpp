// Coins flying to where a payment lands: the menu's counter when its count
// rises, nothing when it falls or when the menu is hidden, and the target's
// pop back to its own scale.
#include "game/feel/CoinFlight.h"

#include "tests/game/fixtures/BattleScene.h"

#include <gtest/gtest.h>

using fixture::BattleScene;

namespace {

// The level fixture's controllers, a shown menu with a coin icon, a full
// screen layer for the coins, and the flight controller.
struct Menu {
	Menu()
	{
		scene.Load([&] {
			scene.Player("A", {-4.f, -6.f}, 0);
			engine::GameObject &canvas = *scene.world.Find("Canvas");
			engine::GameObject &menu = scene.world.CreateObject("MainMenu", &canvas);
			auto &menuRect = menu.AddComponent<engine::UIRect>();
			menuRect.anchorMin = {0.f, 0.f};
			menuRect.anchorMax = {1.f, 1.f};
			menuRect.sizeDelta = {0.f, 0.f};
			(*scene.ui).MainMenu = &menu;
			engine::GameObject &iconObject = scene.world.CreateObject("CoinIcon", &menu);
			icon = &iconObject.AddComponent<engine::UIRect>();
			(*icon).SetAnchor({0.f, 1.f});
			(*icon).anchoredPosition = {60.f, -60.f};
			iconObject.SetLocalScale({2.f, 2.f, 1.f});

			engine::GameObject &layerObject = scene.world.CreateObject("FlyingCoins", &canvas);
			auto &layer = layerObject.AddComponent<engine::UIRect>();
			layer.anchorMin = {0.f, 0.f};
			layer.anchorMax = {1.f, 1.f};
			layer.sizeDelta = {0.f, 0.f};

			flight = &scene.world.CreateObject("CoinFlight").AddComponent<CoinFlight>();
			(*flight).Layer = &layer;
			(*flight).CounterIcon = &*icon;
		});
		scene.Settle(2);
	}

	void Pay(int coins)
	{
		(*scene.ui).TotalCoinAmount += coins;
		scene.Settle();
	}

	BattleScene scene;
	engine::Ref<engine::UIRect> icon;
	engine::Ref<CoinFlight> flight;
};

} // namespace

TEST(CoinFlight, ARiseOfTheMenusCoinsFliesCoinsToTheCounterWhichPopsAndSettles)
{
	Menu menu;
	ASSERT_EQ((*menu.flight).Flying(), 0) << "the scene's own coins are no payment";
	menu.Pay(100);
	EXPECT_EQ((*menu.flight).Flying(), CoinFlight::CoinsFor(100));

	// Half way the first coin is between the screen's middle and the icon.
	menu.scene.harness.RunFor(CoinFlight::FlightSeconds / 2.f);
	const engine::GameObject &first = (*(*menu.flight).Layer).Owner().Child(0);
	ASSERT_TRUE(first.ActiveSelf());
	const engine::Vec2 at = first.Get<engine::UIRect>().anchoredPosition;
	const engine::Rect screen = (*(*menu.flight).Layer).CanvasRect();
	const engine::Vec2 icon = (*menu.icon).CanvasRect().Center() - screen.min;
	EXPECT_LT(at.x, screen.Center().x - screen.min.x);
	EXPECT_GT(at.x, icon.x);

	// Landing pops the icon above its own scale of 2, then it settles there.
	bool popped = false;
	for(int frame = 0; frame < 60 && (*menu.flight).Flying() > 0; ++frame)
	{
		menu.scene.Settle();
		popped = popped || (*menu.icon).Owner().LocalScale().x > 2.01f;
	}
	EXPECT_TRUE(popped);
	menu.scene.harness.RunFor(.5f);
	EXPECT_EQ((*menu.flight).Flying(), 0);
	EXPECT_FLOAT_EQ((*menu.icon).Owner().LocalScale().x, 2.f);
	for(const auto &coin : (*(*menu.flight).Layer).Owner().Children())
		EXPECT_FALSE(coin->ActiveSelf()) << "every coin is put away";
}

TEST(CoinFlight, SpendingOrAPayWhileTheMenuIsHiddenFliesNothing)
{
	Menu menu;
	menu.Pay(-40);
	EXPECT_EQ((*menu.flight).Flying(), 0) << "coins spent";
	(*(*menu.scene.ui).MainMenu).SetActive(false);
	menu.Pay(200);
	EXPECT_EQ((*menu.flight).Flying(), 0) << "menu hidden";
}

TEST(CoinFlight, AGainShowsOneCoinPerTwentyFiveFromThreeToTen)
{
	for(auto [gain, coins] : {std::pair{1, 3}, {75, 3}, {100, 4}, {250, 10}, {100000, 10}})
		EXPECT_EQ(CoinFlight::CoinsFor(gain), coins) << gain;
}
