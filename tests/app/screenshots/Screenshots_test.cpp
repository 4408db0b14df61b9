// The real program under Xvfb: the main menu, a match with soldiers on the
// march, the win panel and the shop, each checked for what the player must
// see there.
#include "Checks.h"

namespace shots {

namespace {

// Level 1: press play, and once the camera has come down (about 3 s) drag
// from the starting area to the opponent's, across the map; the soldiers
// leave in waves of four.
constexpr const char *AttackScript = "0.5 click Canvas/MainMenu/BottomPanel/PlayBtn\n"
									 "3.5 down world -5.83 -13.7\n"
									 "3.6 move world -2.13 -2.66\n"
									 "3.7 up world -2.13 -2.66\n";

const nlohmann::json &Flow(const DumpScene &scene)
{
	for(int i = 0; i < scene.Count(); ++i)
		if(scene.Component(i, "UIManager"))
			return scene.Fields(i, "UIManager");
	throw std::runtime_error("the dump has no UIManager");
}

std::vector<engine::Vec2> AreaCentres(const DumpScene &scene)
{
	std::vector<engine::Vec2> centres;
	for(int i = 0; i < scene.Count(); ++i)
		if(scene.Drawn(i, "SpawnSoldier") || scene.Drawn(i, "EmptyArea"))
			centres.push_back(Vec2Of(scene.At(i).json->at("position")));
	return centres;
}

} // namespace

TEST_F(ShotTest, MainMenuShowsTheMapTheUpgradesAndThePlayersArea)
{
	ASSERT_NO_FATAL_FAILURE(Take({"main-menu", "", 2.5, {}}));
	const DumpScene &scene = *shot.scene;
	ASSERT_FALSE(Flow(scene).at("IsGameStart").get<bool>()) << shot.Where();
	ASSERT_TRUE(scene.Drawn(scene.Only("Canvas/MainMenu/BottomPanel/PlayBtn"), "Image")) << shot.Where();

	EXPECT_TRUE(LabelDrawn(shot, scene.Only("Canvas/MainMenu/BottomPanel/PlayBtn/Label")));
	EXPECT_GE(ExpectLabelsDrawn(shot, "Canvas/MainMenu") + ExpectLabelsDrawn(shot, "Canvas/LevelBadge"), 10);
	EXPECT_GE(ExpectPlainImagesShown(shot, "Canvas/MainMenu"), 6);
	ExpectPlayerTerritory(shot);
}

TEST_F(ShotTest, MatchShowsTheBarsAndThePlayersSoldiersOnTheMarch)
{
	ASSERT_NO_FATAL_FAILURE(Take({"match", AttackScript, 6., {}}));
	const DumpScene &scene = *shot.scene;
	ASSERT_TRUE(Flow(scene).at("IsGameStart").get<bool>()) << shot.Where();
	ASSERT_FALSE(Flow(scene).at("IsGameFinish").get<bool>()) << shot.Where();
	PlayerColours player = PaletteEntry(scene, 0);

	// One bar per side, the player's first, each as wide as the side's share;
	// the frame drawn over them is open in the middle.
	std::vector<int> bars;
	for(int object : scene.Under("Canvas/InGamePanel/TopBar/TotalSoldierBar"))
		if(scene.Drawn(object, "Image"))
			bars.push_back(object);
	ASSERT_EQ(bars.size(), 2u) << shot.Where();
	EXPECT_TRUE(SameColour(ColorOf(scene.Fields(bars[0], "Image").at("color")), player.bar)) << shot.Where();
	for(int bar : bars)
		EXPECT_TRUE(ShowsColour(shot, bar, "Image", .6, Over::Counted));

	ExpectPlayerTerritory(shot);
	EXPECT_GE(ExpectLabelsDrawn(shot, "Maps"), 4) << "the areas' count labels";

	std::vector<engine::Vec2> areas = AreaCentres(scene);
	ASSERT_FALSE(areas.empty()) << shot.Where();
	int marching = 0;
	for(int object = 0; object < scene.Count(); ++object)
	{
		if(!scene.Component(object, "SoldierAttack") || !scene.Drawn(object, "SpriteRenderer"))
			continue;
		engine::Vec2 at = Vec2Of(scene.At(object).json->at("position"));
		float nearest = 1e9f;
		for(engine::Vec2 area : areas)
			nearest = std::min(nearest, (area - at).Length());
		// Clear of any area's art (1.9 units across) and its label.
		if(nearest < 2.f)
			continue;
		++marching;
		EXPECT_TRUE(SameColour(ColorOf(scene.Fields(object, "SpriteRenderer").at("color")), player.bar))
			<< scene.At(object).path << " " << shot.Where();
		// The tint fills about a sixth of the art's square. Tight: the
		// player's dark territory is within the usual tolerance of it.
		EXPECT_TRUE(ShowsColour(shot, object, "SpriteRenderer", .08, Over::Counted, 8));
	}
	// Three waves of four are half way at 6 s.
	EXPECT_GE(marching, 8) << "soldiers on the way between areas " << shot.Where();
}

TEST_F(ShotTest, WinPanelAfterTakingTheOpponentsArea)
{
	// Sixty start units take the opponent's area in one wave; the win is
	// noticed within a second and the panel's continue button shows 2 s
	// after the panel.
	ASSERT_NO_FATAL_FAILURE(Take({"win-panel", AttackScript, 14., {{"SUCount", 60}}}));
	const DumpScene &scene = *shot.scene;
	ASSERT_TRUE(Flow(scene).at("IsGameFinish").get<bool>()) << shot.Where();
	ASSERT_FALSE(Flow(scene).at("fail").get<bool>()) << shot.Where();

	EXPECT_TRUE(LabelDrawn(shot, scene.Only("Canvas/YouWon/Title")));
	EXPECT_TRUE(LabelDrawn(shot, scene.Only("Canvas/YouWon/LevelEarnCoinAmountTMP")));
	EXPECT_TRUE(LabelDrawn(shot, scene.Only("Canvas/YouWon/NoThanks_Btn/Label")));
	EXPECT_GE(ExpectLabelsDrawn(shot, "Canvas/YouWon"), 5);
}

TEST_F(ShotTest, ShopShowsItsTabsAndThePlayersColours)
{
	ASSERT_NO_FATAL_FAILURE(Take({"shop", "0.5 click Canvas/MainMenu/TopBar/ShopBtn\n", 2.5, {}}));
	const DumpScene &scene = *shot.scene;
	ASSERT_TRUE(scene.Drawn(scene.Only("Canvas/ShopPanel/Header"), "Image")) << shot.Where();
	PlayerColours player = PaletteEntry(scene, 0);

	// The preview's grounds are the player's light and dark territory.
	int light = scene.Only("Canvas/ShopPanel/Preview/Ground0");
	int dark = scene.Only("Canvas/ShopPanel/Preview/Ground1");
	EXPECT_TRUE(SameColour(ColorOf(scene.Fields(light, "Image").at("color")), player.light)) << shot.Where();
	EXPECT_TRUE(SameColour(ColorOf(scene.Fields(dark, "Image").at("color")), player.dark)) << shot.Where();
	EXPECT_TRUE(ShowsColour(shot, light, "Image", .95));
	EXPECT_TRUE(ShowsColour(shot, dark, "Image", .95));

	EXPECT_TRUE(LabelDrawn(shot, scene.Only("Canvas/ShopPanel/Header/Title")));
	EXPECT_GE(ExpectLabelsDrawn(shot, "Canvas/ShopPanel"), 5);
	EXPECT_GE(ExpectPlainImagesShown(shot, "Canvas/ShopPanel"), 4);
}

} // namespace shots
