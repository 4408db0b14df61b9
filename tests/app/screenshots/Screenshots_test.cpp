// The real program under Xvfb: the main menu, a match with soldiers on the
// march, a late level, the win panel, the rescue panel and the shop, each
// checked for what the player must see there; and the window's size.
#include "Checks.h"

#include <algorithm>
#include <set>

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

// The current level's playable view: the one whose LevelManager is shown.
int CurrentLevel(const DumpScene &scene)
{
	for(int i = 0; i < scene.Count(); ++i)
		if(scene.Component(i, "LevelManager") && scene.At(i).json->at("activeInHierarchy").get<bool>())
			return i;
	throw std::runtime_error("the dump has no current level");
}

const std::string PlayButton = "0.5 click Canvas/MainMenu/BottomPanel/PlayBtn\n";

// The red of the rival marker's ring art.
constexpr engine::Color RingRed{232.f / 255.f, 65.f / 255.f, 60.f / 255.f, 1.f};

} // namespace

TEST_F(ShotTest, MainMenuShowsTheMapTheUpgradesAndThePlayersArea)
{
	ASSERT_NO_FATAL_FAILURE(Take({"main-menu", "", 2.5, {}}));
	const DumpScene &scene = *shot.scene;
	ASSERT_FALSE(Flow(scene).at("IsGameStart").get<bool>()) << shot.Where();
	ASSERT_TRUE(scene.Drawn(scene.Only("Canvas/MainMenu/BottomPanel/PlayBtn"), "Image")) << shot.Where();
	// Opening the window is no return from an absence.
	EXPECT_FALSE(scene.At(scene.Only("Canvas/OfflinePanel")).json->at("activeInHierarchy").get<bool>()) << shot.Where();

	EXPECT_TRUE(LabelDrawn(shot, scene.Only("Canvas/MainMenu/BottomPanel/PlayBtn/Label")));
	EXPECT_GE(ExpectLabelsDrawn(shot, "Canvas/MainMenu") + ExpectLabelsDrawn(shot, "Canvas/LevelBadge"), 10);
	EXPECT_GE(ExpectPlainImagesShown(shot, "Canvas/MainMenu"), 6);
	ExpectPlayerTerritory(shot);

	// The title: the logo beside the play button, clear of it.
	int logo = scene.Only("Canvas/MainMenu/BottomPanel/Logo");
	ASSERT_TRUE(scene.Drawn(logo, "Image")) << shot.Where();
	EXPECT_EQ(scene.Fields(logo, "Image").at("sprite"), "logo");
	engine::Rect logoRect = scene.Bounds(logo, "Image");
	for(const char *neighbour : {"Canvas/MainMenu/BottomPanel/PlayBtn", "Canvas/MainMenu/BottomPanel/GiftBarParent/GiftIcon",
			"Canvas/MainMenu/BottomPanel/Upgrades/StartUnitsBtn"})
	{
		engine::Rect other = scene.Bounds(scene.Only(neighbour), "Image");
		EXPECT_FALSE(other.min.x < logoRect.max.x && logoRect.min.x < other.max.x && other.min.y < logoRect.max.y
			&& logoRect.min.y < other.max.y) << neighbour << " covers the logo " << shot.Where();
	}

	// A fresh profile on a 1280 x 1024 screen: the largest 9:16 window that
	// fits, not a fixed 540 x 960, and no size remembered for it.
	EXPECT_EQ(shot.picture->Width(), 547) << shot.Where();
	EXPECT_EQ(shot.picture->Height(), 973) << shot.Where();
	EXPECT_EQ(shot.windowFile, "") << "a fitted size is not the player's choice";
}

TEST_F(ShotTest, TheWindowOpensAtTheSizeThePlayerLeftIt)
{
	windowFileBefore = "450 800\n";
	ASSERT_NO_FATAL_FAILURE(Take({"remembered-size", "", 1., {}}));
	EXPECT_EQ(shot.picture->Width(), 450) << shot.Where();
	EXPECT_EQ(shot.picture->Height(), 800) << shot.Where();
	EXPECT_EQ(shot.windowFile, "450 800");
}

TEST_F(ShotTest, ADamagedWindowSizeIsNamedAndKept)
{
	windowFileBefore = "wide and tall\n";
	ASSERT_NO_FATAL_FAILURE(Take({"damaged-size", "", 1., {}}));
	EXPECT_EQ(shot.picture->Height(), 973) << "fitted instead " << shot.Where();
	EXPECT_NE(shot.output.find("window.txt: expected \"width height\""), std::string::npos) << shot.output;
	EXPECT_EQ(shot.windowFile, "wide and tall") << "nothing stored is lost";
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

TEST_F(ShotTest, LateLevelHasItsChaptersLookAndOpponentsOfTheirOwn)
{
	// Level 90, the player in orange: a colour the opponents could draw.
	ASSERT_NO_FATAL_FAILURE(Take({"late-level", PlayButton, 4.,
		{{"AllLevels", 90}, {"LevelIndex", 25}, {"MapIndex", 0}, {"PlayerColor", 4}}}));
	const DumpScene &scene = *shot.scene;
	ASSERT_TRUE(Flow(scene).at("IsGameStart").get<bool>()) << shot.Where();
	const std::string level = scene.At(CurrentLevel(scene)).path;
	ASSERT_EQ(level, "Maps/Map25/Level0") << shot.Where();

	int background = scene.Only("Maps/Map25/Background");
	EXPECT_TRUE(scene.Drawn(background, "SpriteRenderer"));
	EXPECT_EQ(scene.Fields(background, "SpriteRenderer").at("sprite"), "map_background_6") << "the last chapter's land";

	// Seven bars, the player's first; no opponent in the player's colour.
	PlayerColours player = PaletteEntry(scene, 4);
	std::vector<int> bars;
	for(int object : scene.Under("Canvas/InGamePanel/TopBar/TotalSoldierBar"))
		if(scene.Drawn(object, "Image"))
			bars.push_back(object);
	ASSERT_EQ(bars.size(), 7u) << shot.Where();
	EXPECT_TRUE(SameColour(ColorOf(scene.Fields(bars[0], "Image").at("color")), player.bar)) << shot.Where();
	for(std::size_t i = 1; i < bars.size(); ++i)
	{
		EXPECT_FALSE(SameColour(ColorOf(scene.Fields(bars[i], "Image").at("color")), player.bar)) << "bar " << i;
		EXPECT_TRUE(ShowsColour(shot, bars[i], "Image", .6, Over::Counted));
	}

	// Every opponent side has its own keep, drawn for the soldier figure
	// its area carries.
	std::set<std::string> keeps;
	int opponents = 0;
	for(int object : scene.Under(level))
		if(scene.Component(object, "Enemy"))
		{
			++opponents;
			const int keep = scene.Only(scene.At(object).path + "/Keep");
			keeps.insert(scene.Fields(keep, "SpriteRenderer").at("sprite").get<std::string>());
			EXPECT_TRUE(scene.Drawn(keep, "SpriteRenderer")) << scene.At(object).path;
		}
	EXPECT_EQ(opponents, 6) << shot.Where();
	EXPECT_EQ(keeps.size(), 6u) << shot.Where();
	EXPECT_GE(ExpectLabelsDrawn(shot, level), 13) << "every area's count";
}

TEST_F(ShotTest, RescuePanelAfterAnIdlePlayerFalls)
{
	// Level 31 with nothing bought: its opponents take the idle player's
	// only area at about 16 s; the rescue panel shows from 18 s
	// to 24 s, when its timer gives up.
	ASSERT_NO_FATAL_FAILURE(Take({"rescue-panel", PlayButton, 21.,
		{{"AllLevels", 31}, {"LevelIndex", 8}, {"MapIndex", 2}}}));
	const DumpScene &scene = *shot.scene;
	ASSERT_TRUE(Flow(scene).at("fail").get<bool>()) << "the idle player has lost " << shot.Where();
	ASSERT_TRUE(scene.Drawn(scene.Only("Canvas/FailPanel/RescueBtn"), "Image")) << shot.Where();

	// The title stands above the rival markers, whole.
	int title = scene.Only("Canvas/FailPanel/Title");
	EXPECT_TRUE(LabelDrawn(shot, title));
	engine::Rect titleRect = scene.Bounds(title, "Text");
	for(const engine::Rect &over : scene.DrawnOver(title, "Text"))
		EXPECT_FALSE(over.min.x < titleRect.max.x && titleRect.min.x < over.max.x && over.min.y < titleRect.max.y
			&& titleRect.min.y < over.max.y) << "something drawn over DEFEATED " << shot.Where();
	// A ring drawn before the title still breaks its letters where it passes
	// behind them, wherever a level puts its rivals: a dark band stands
	// between every ring and the title, over the title's whole box.
	int band = scene.Only("Canvas/FailPanel/TitleBand");
	ASSERT_TRUE(scene.Drawn(band, "Image")) << shot.Where();
	const engine::Rect bandRect = scene.Bounds(band, "Image");
	auto holds = [](const engine::Rect &outer, const engine::Rect &inner) {
		return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && inner.max.x <= outer.max.x
			&& inner.max.y <= outer.max.y;
	};
	EXPECT_TRUE(holds(bandRect, titleRect)) << "the band leaves part of DEFEATED bare " << shot.Where();
	EXPECT_GE(ColorOf(scene.Fields(band, "Image").at("color")).a, .9f) << "a ring would show through the band";
	int rings = 0;
	for(int ring : scene.Under("Canvas/FailPanel/Rivals"))
	{
		if(!scene.Drawn(ring, "Image"))
			continue;
		++rings;
		const std::vector<engine::Rect> over = scene.DrawnOver(ring, "Image");
		EXPECT_TRUE(std::any_of(over.begin(), over.end(), [&](const engine::Rect &r) { return holds(r, bandRect); }))
			<< "a ring is drawn over the band " << scene.At(ring).path;
	}
	EXPECT_GE(rings, 1) << shot.Where();
	Tally red = shot.picture->CountNear({titleRect, {}, {}}, RingRed, Tolerance);
	EXPECT_EQ(red.near, 0) << red.Describe() << " of the rival rings' red around the title " << shot.Where();
	EXPECT_TRUE(LabelDrawn(shot, scene.Only("Canvas/FailPanel/RescueBtn/Label")));
	EXPECT_TRUE(LabelDrawn(shot, scene.Only("Canvas/FailPanel/Hint")));
	EXPECT_FALSE(scene.Under("Canvas/FailPanel/Rivals").size() <= 1) << "the rival areas are marked";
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
