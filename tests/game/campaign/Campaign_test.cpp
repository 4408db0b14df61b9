// The campaign played from a fresh profile through the real menu, camera,
// battle and panels: two maps of three and four levels, every level won by
// dragging the starting area's garrison onto the opponent, continued
// without the advertisement, and the gift panel declined at each map's
// end. The profile is checked after every step, and the last map wraps to
// the first.
#include "tests/game/flow/CampaignScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using flowtest::CampaignScene;

TEST(Campaign, FreshProfilePlaysThroughBothMapsAndWraps)
{
	CampaignScene scene(flowtest::Maps({3, 4}));
	scene.Open();

	int coins = 0;
	int number = 1;
	for(int map = 0; map < 2; ++map)
	{
		int levels = map == 0 ? 3 : 4;
		for(int level = 0; level < levels; ++level, ++number)
		{
			SCOPED_TRACE("map " + std::to_string(map) + ", level " + std::to_string(level));
			int reward = 200 + 160 * (number - 1);

			// The menu of the level about to be played.
			ASSERT_TRUE(scene.Shown("MainMenu"));
			EXPECT_EQ(scene.Label("LevelIndexTMP"), "关卡 " + std::to_string(number));
			EXPECT_EQ(scene.Label("TotalCoinTMP"), std::to_string(coins));
			EXPECT_EQ(scene.Map().LevelIndex, map);
			EXPECT_EQ(scene.Map().MapIndex, level);
			EXPECT_TRUE(scene.Shown(CampaignScene::LevelName(map, level)));
			for(int mark = 0; mark < 4; ++mark)
				EXPECT_EQ(scene.Object("Mark " + std::to_string(mark)).Get<engine::Image>().sprite == "ui/level_won",
					mark < level) << "mark " << mark;

			// Play: the camera goes in to this level.
			scene.PlayToMatch();
			EXPECT_EQ(scene.Cam().Owner().Position().XY(), (engine::Vec2{CampaignScene::LevelX(level), 0.f}));
			EXPECT_FLOAT_EQ(scene.Cam().orthographicSize, CampaignScene::CloseSize);

			// A won match and its panel.
			scene.WinByDrag();
			EXPECT_EQ(scene.Area(1).PlayerIndex, 0) << "the opponent's area was taken";
			EXPECT_EQ(scene.Label("LevelEarnCoinAmountTMP"), "+" + std::to_string(reward));
			EXPECT_EQ(scene.Label("LevelBonusAdsCoinAmountTMP"), std::to_string(3 * reward));

			std::uint64_t loads = scene.Loads();
			scene.harness.ClickButton("NoThanks_Btn");
			coins += reward;
			bool mapFinished = level == levels - 1;
			if(mapFinished)
			{
				ASSERT_TRUE(scene.Shown("GiftPanel")) << "no icon is owned yet";
				EXPECT_EQ(scene.Loads(), loads);
				EXPECT_EQ(scene.Stored("MapIndex"), 0) << "the map's end is stored with its win";
				EXPECT_EQ(scene.Stored("LevelIndex", 0), (map + 1) % 2);
				scene.harness.ClickButton("GiftNoThanksBtn");
			}
			ASSERT_GT(scene.Loads(), loads);

			int nextMap = mapFinished ? (map + 1) % 2 : map;
			EXPECT_EQ(scene.Stored("TotalCoin"), coins);
			EXPECT_EQ(scene.Stored("LevelEarningCoin"), reward + 160);
			EXPECT_EQ(scene.Stored("AllLevels"), number + 1);
			EXPECT_EQ(scene.Stored("LevelIndex", 0), nextMap);
			EXPECT_EQ(scene.Stored("MapIndex"), mapFinished ? 0 : level + 1);
			EXPECT_EQ(scene.Stored("IsGameStart"), 0) << "the next starting area takes the start units";

			scene.harness.Step();
			EXPECT_EQ(scene.Area(0).SoldierCount, 10);
			EXPECT_EQ(scene.Stored("IsGameStart"), 1);
		}
	}
	EXPECT_EQ(scene.Map().LevelIndex, 0);
	EXPECT_EQ(scene.Map().MapIndex, 0);
	EXPECT_EQ(scene.Label("LevelIndexTMP"), "关卡 8");
}
