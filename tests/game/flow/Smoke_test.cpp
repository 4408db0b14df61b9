/*
 * Plays one level of a default scene from opening to the reload, then checks the 200 coins and the
 * advance to the next level. Times, camera sizes and garrisons are printed for reading along the
 * way and are not asserted.
 */
#include "CampaignScene.h"

#include <gtest/gtest.h>
#include <iostream>

TEST(Smoke, WinAndContinue)
{
	flowtest::CampaignScene scene;
	scene.Open();
	EXPECT_EQ(scene.Label("LevelIndexTMP"), "关卡 1");
	scene.PlayToMatch();
	std::cout << "match at " << scene.world.GetTime().time << " cam " << scene.Cam().orthographicSize << " opp " << scene.Area(1).SoldierCount << " me " << scene.Area(0).SoldierCount << "\n";
	scene.WinByDrag();
	std::cout << "won at " << scene.world.GetTime().time << " owner " << scene.Area(1).PlayerIndex << " cam " << scene.Cam().orthographicSize << "\n";
	scene.harness.ClickButton("NoThanks_Btn");
	scene.harness.Step();
	EXPECT_EQ(scene.Stored("TotalCoin"), 200);
	EXPECT_EQ(scene.Stored("MapIndex"), 1);
	std::cout << "level " << scene.Label("LevelIndexTMP") << " map " << scene.Map().MapIndex << "\n";
}
