// The world map: which map and level the profile selects (and what it does
// with indices the campaign does not have), the painting of won levels and
// of the player's start on levels ahead, the camera's overview, zoom and
// close view with the count labels sized for it, the finger leaving with
// the zoom out, the fading at match start, the red circles handed to the
// drag, and the shop's repaint.
#include "tests/game/flow/CampaignScene.h"

#include "engine/core/Log.h"

#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <string>

using flowtest::CampaignScene;
using flowtest::LevelPlan;

namespace {

// The tint that markers and grounds are expected to keep while nothing has painted them; painted
// ones take the two colours of the profile's palette entry.
const engine::Color White{1.f, 1.f, 1.f, 1.f};

engine::SpriteRenderer &MarkerArt(engine::GameObject &marker)
{
	return marker.Get<engine::SpriteRenderer>();
}

// The ground is found by position, as the marker's first child, so the fixture has to keep it at
// index 0.
engine::SpriteRenderer &GroundArt(engine::GameObject &marker)
{
	return marker.Child(0).Get<engine::SpriteRenderer>();
}

// Adds 1 for each recorded Play call of exactly this clip. The total runs over the whole recorded
// list, so a later check includes the plays that earlier ones counted.
int Plays(CampaignScene &scene, const std::string &clip)
{
	int plays = 0;
	for(const engine::AudioCall &call : scene.harness.Audio().Calls())
		plays += call.kind == engine::AudioCall::Kind::Play && call.clip == clip;
	return plays;
}

// One stored profile and what it must show. The profile's keys read the other way round from what
// they hold: map is written under "LevelIndex" and stored, the level within that map, under
// "MapIndex". level is the one expected on screen, and damaged says that stored is outside the map
// and must be logged.
struct SelectCase {
	const char *name;
	int map;
	int stored;
	int level;
	bool damaged;
};

class Selection : public ::testing::TestWithParam<SelectCase> {};

} // namespace

// Opens the scene on a prepared profile, then compares each level of the selected map with its
// place before, at or after the expected level. A damaged index falls back to level 0, so no level
// counts as won there.
TEST_P(Selection, ShowsTheStoredLevelWithTheWonOnesPainted)
{
	const SelectCase &c = GetParam();
	CampaignScene scene;
	scene.store.SetInt("LevelIndex", c.map);
	scene.store.SetInt("MapIndex", c.stored);
	scene.store.SetInt("PlayerIcon", 2);
	scene.store.SetInt("PlayerColor", 4);
	// Capturing starts before Open because the profile is read, and a bad index reported, while
	// the scene opens.
	engine::LogCapture log;
	scene.Open();

	GameManager &map = scene.Map();
	EXPECT_EQ(map.LevelIndex, c.map);
	EXPECT_EQ(map.MapIndex, c.level);
	EXPECT_EQ(log.Count("\"MapIndex\""), c.damaged ? 1 : 0);
	EXPECT_EQ(scene.Stored("MapIndex"), c.stored) << "reading changes nothing stored";
	for(int m = 0; m < 2; ++m)
		EXPECT_EQ(scene.Object("Map " + std::to_string(m)).ActiveSelf(), m == c.map);

	const MapColors entry = flowtest::PaletteEntry(4);
	int levels = static_cast<int>(scene.campaign[static_cast<std::size_t>(c.map)].size());
	for(int level = 0; level < levels; ++level)
	{
		// Each level has a playable and a passive view, and exactly one of them is active. With
		// TwoWon (level 2 of map 0), levels 0 and 1 show their passive views and level 2 its
		// playable one.
		bool current = level == c.level;
		EXPECT_EQ(map.CurrentMap().Playable(level).ActiveSelf(), current) << "level " << level;
		engine::GameObject &passive = map.CurrentMap().Passive(level);
		EXPECT_EQ(passive.ActiveSelf(), !current) << "level " << level;
		for(const auto &marker : passive.Children())
		{
			// Won levels are the player's throughout; on levels ahead only the
			// player's starting area is, in the look chosen in the shop.
			bool won = level < c.level;
			// For the current level neither part holds, so the markers of its hidden passive view
			// are expected unpainted. With FirstLevel (level 0), levels 1 and 2 are ahead and only
			// their "Marker Player" is painted.
			bool players = won || (level > c.level && marker->Name() == "Marker Player");
			// The sprite name is "player" followed by the stored icon number, here 2.
			EXPECT_EQ(MarkerArt(*marker).sprite, players ? "player2" : "marker") << marker->Path();
			EXPECT_EQ(MarkerArt(*marker).color, players ? entry.IconColor : White) << marker->Path();
			EXPECT_EQ(GroundArt(*marker).color, players ? entry.LightColor : White) << marker->Path();
		}
	}

	// Whatever was stored, the level shown can be played.
	scene.PlayToMatch();
	// The camera must stop over the level that was selected, not the stored one:
	// FinishedMapOfThree stores 3 but plays at LevelX(0).
	EXPECT_EQ(scene.Cam().Owner().Position().XY(), (engine::Vec2{CampaignScene::LevelX(c.level), 0.f}));
}

// Levels count from 0, so a stored 3 is the last level of the four-level map but lies outside the
// three-level one. The lambda turns each case's name into part of the test's name, so names must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Stored, Selection,
	::testing::Values(SelectCase{"FirstLevel", 0, 0, 0, false},
		SelectCase{"TwoWon", 0, 2, 2, false},
		SelectCase{"LastOfFour", 1, 3, 3, false},
		// Left behind when the application is quit during a finished map's
		// gift flow: the three-level map has no fourth level.
		SelectCase{"FinishedMapOfThree", 0, 3, 0, true},
		SelectCase{"FinishedMapOfFour", 1, 4, 0, true},
		SelectCase{"FiveOnAnyMap", 1, 5, 0, true},
		SelectCase{"Negative", 0, -1, 0, true}),
	[](const auto &test) { return std::string(test.param.name); });

// The campaign has maps 0 and 1, so a stored 5 selects map 0 and is logged once. As with a bad
// level, the profile keeps the value it had.
TEST(WorldMap, MapIndexOutsideTheCampaignPlaysTheFirstMap)
{
	CampaignScene scene;
	scene.store.SetInt("LevelIndex", 5);
	engine::LogCapture log;
	scene.Open();
	EXPECT_EQ(scene.Map().LevelIndex, 0);
	EXPECT_EQ(log.Count("\"LevelIndex\""), 1);
	EXPECT_TRUE(scene.Shown(CampaignScene::LevelName(0, 0)));
	EXPECT_EQ(scene.Stored("LevelIndex"), 5);
}

// Follows one match from overview to close view and back. Checks partway through each move show
// that the match and the win panel wait for the camera.
TEST(WorldMap, CameraZoomsInForTheMatchAndOutAfterTheWin)
{
	CampaignScene scene;
	scene.store.SetInt("MapIndex", 1);
	scene.Open();
	engine::Camera &camera = scene.Cam();
	EXPECT_EQ(camera.Owner().Position().XY(), (engine::Vec2{0.f, 0.f}));
	EXPECT_FLOAT_EQ(camera.orthographicSize, CampaignScene::OverviewSize);

	scene.harness.ClickButton("PlayBtn");
	// Both counts are taken before the zoom, as the baseline for showing that no area produces
	// until the match starts.
	int player = scene.Area(0).SoldierCount;
	int opponent = scene.Area(1).SoldierCount;
	// The start-up sequence, then half the zoom.
	scene.harness.RunFor(1.f);
	EXPECT_FALSE(scene.Shown("GoPanel"));
	EXPECT_TRUE(scene.Shown("InGamePanel"));
	// A size strictly between the two views proves the camera is still moving, which the checks
	// below on the match not having started depend on.
	EXPECT_GT(camera.orthographicSize, CampaignScene::CloseSize);
	EXPECT_LT(camera.orthographicSize, CampaignScene::OverviewSize);
	EXPECT_FALSE(scene.Ui().IsGameStart);
	EXPECT_TRUE(scene.Ui().BarSlider.empty()) << "the level is not set up during the zoom";
	EXPECT_EQ(Plays(scene, "sfx/Go"), 1);
	EXPECT_EQ(Plays(scene, "sfx/WarStart"), 0);

	ASSERT_TRUE(scene.harness.RunUntil([&] { return scene.Ui().IsGameStart; }, 40));
	EXPECT_EQ(camera.Owner().Position().XY(), (engine::Vec2{CampaignScene::LevelX(1), 0.f}));
	EXPECT_FLOAT_EQ(camera.orthographicSize, CampaignScene::CloseSize);
	EXPECT_EQ(scene.Ui().BarSlider.size(), 2u);
	EXPECT_EQ(Plays(scene, "sfx/WarStart"), 1);
	EXPECT_EQ(scene.Area(0).SoldierCount, player) << "nothing was produced during the zoom";
	EXPECT_EQ(scene.Area(1).SoldierCount, opponent);
	// Slightly more than one production interval and less than two, so the opponent gains exactly
	// one soldier. A longer run would break the exact count.
	scene.harness.RunFor(1.05f);
	EXPECT_EQ(scene.Area(1).SoldierCount, opponent + 1) << "production begins with the match";

	scene.harness.Drag({engine::Harness::Pos(scene.Area(0).Owner()), engine::Harness::Pos(scene.Area(1).Owner())});
	ASSERT_TRUE(scene.harness.RunUntil([&] { return scene.Ui().IsGameFinish; }, 60 * 20));
	// The two waits bracket the zoom out: at 0.35 s the camera is still on its way and the panel
	// hidden, at 0.75 s it has arrived and the panel is up.
	scene.harness.RunFor(.35f);
	EXPECT_FALSE(scene.Shown("YouWon")) << "the panel waits for the camera";
	EXPECT_GT(camera.orthographicSize, CampaignScene::CloseSize);
	scene.harness.RunFor(.4f);
	EXPECT_EQ(camera.Owner().Position().XY(), (engine::Vec2{0.f, 0.f}));
	EXPECT_FLOAT_EQ(camera.orthographicSize, CampaignScene::OverviewSize);
	EXPECT_TRUE(scene.Shown("YouWon"));
}

TEST(WorldMap, MatchStartFadesEveryPassiveViewOfTheMap)
{
	CampaignScene scene;
	scene.store.SetInt("LevelIndex", 1);
	scene.store.SetInt("MapIndex", 1);
	scene.Open();
	scene.PlayToMatch();
	// All four levels of map 1 are checked, including level 1, whose passive view is hidden
	// because it is the one being played.
	for(int level = 0; level < 4; ++level)
		for(const auto &marker : scene.Map().CurrentMap().Passive(level).Children())
		{
			EXPECT_FLOAT_EQ(MarkerArt(*marker).color.a, .4f) << marker->Path();
			EXPECT_FLOAT_EQ(GroundArt(*marker).color.a, .4f) << marker->Path();
		}
	for(const auto &marker : scene.Object("Passive 0-0").Children())
		EXPECT_FLOAT_EQ(MarkerArt(*marker).color.a, 1.f) << "other maps keep theirs";
}

// The level has one opponent and one neutral area. The list is still empty at 0.9 s and filled at
// 1.1 s, which brackets the one-second delay.
TEST(WorldMap, RedCirclesReachTheDragOneSecondAfterSelection)
{
	CampaignScene scene({{LevelPlan{1, 1}, LevelPlan{}, LevelPlan{}}});
	scene.Open();
	MyArea &drag = MyArea::Get();
	scene.harness.RunFor(.9f);
	EXPECT_TRUE(drag.emptyAreas.empty());
	scene.harness.RunFor(.2f);
	ASSERT_EQ(drag.emptyAreas.size(), 2u);
	// An area's red circle is its child 5. The player's own area contributes none, and the
	// opponent's comes before the neutral one's.
	EXPECT_EQ(drag.emptyAreas[0].Get(), &scene.Area(1).Owner().Child(5));
	EXPECT_EQ(drag.emptyAreas[1].Get(), &scene.Neutral(0).Child(5));
}

TEST(WorldMap, ShopRepaintsTheWonLevelsAndTheStartingArea)
{
	CampaignScene scene;
	scene.store.SetInt("MapIndex", 2);
	scene.Open();
	// Lets the first collection finish before the shop opens, so that the count after the visit
	// can be compared with a known 1.
	scene.harness.RunFor(1.1f);
	ASSERT_EQ(MyArea::Get().emptyAreas.size(), 1u);

	scene.harness.ClickButton("ShopBtn");
	EXPECT_TRUE(scene.Shown("ShopPanel"));
	// A new icon and colour chosen in the shop.
	scene.store.SetInt("PlayerIcon", 1);
	// The choice is written straight to the profile while the shop is open; the checks after
	// closing it show that the map has read the profile again.
	scene.store.SetInt("PlayerColor", 5);
	scene.harness.ClickButton("ShopCloseBtn");
	EXPECT_FALSE(scene.Shown("ShopPanel"));

	for(int level = 0; level < 2; ++level)
		for(const auto &marker : scene.Map().CurrentMap().Passive(level).Children())
		{
			EXPECT_EQ(MarkerArt(*marker).sprite, "player1");
			EXPECT_EQ(GroundArt(*marker).color, flowtest::PaletteEntry(5).LightColor);
		}
	EXPECT_EQ(scene.Area(0).Owner().Get<engine::SpriteRenderer>().sprite, "player1");
	scene.harness.RunFor(1.1f);
	// The count goes from 1 to 3 across the shop visit: new entries join the one already there
	// instead of replacing it.
	EXPECT_EQ(MyArea::Get().emptyAreas.size(), 3u) << "the red circles are collected again after each selection";
}

TEST(WorldMap, ShopRepaintsThePlayersStartOnTheLevelsAhead)
{
	CampaignScene scene;
	scene.store.SetInt("LevelIndex", 1);
	scene.store.SetInt("MapIndex", 1);
	scene.Open();
	scene.harness.ClickButton("ShopBtn");
	scene.store.SetInt("PlayerIcon", 1);
	scene.store.SetInt("PlayerColor", 3);
	scene.harness.ClickButton("ShopCloseBtn");

	const MapColors entry = flowtest::PaletteEntry(3);
	for(int level = 2; level < 4; ++level)
	{
		engine::GameObject &passive = scene.Map().CurrentMap().Passive(level);
		// Guarantees at least one marker besides the player's, so the loop over the others cannot
		// pass by checking nothing.
		ASSERT_GT(passive.ChildCount(), 1u);
		engine::GameObject &start = passive.Child(0);
		EXPECT_EQ(MarkerArt(start).sprite, "player1") << start.Path();
		EXPECT_EQ(MarkerArt(start).color, entry.IconColor) << start.Path();
		EXPECT_EQ(GroundArt(start).color, entry.LightColor) << start.Path();
		for(std::size_t i = 1; i < passive.ChildCount(); ++i)
		{
			EXPECT_EQ(MarkerArt(passive.Child(i)).sprite, "marker") << "an opponent's marker " << passive.Child(i).Path();
			EXPECT_EQ(GroundArt(passive.Child(i)).color, White) << passive.Child(i).Path();
		}
	}
}

// Label size depends on the camera: PreviewLabelScale at the overview size, 1 at the close size,
// and values between them during the zoom.
TEST(WorldMap, CountLabelsAreLargeInTheOverviewAndTheirOwnSizeUpClose)
{
	CampaignScene scene({{LevelPlan{1, 1}, LevelPlan{}, LevelPlan{}}});
	scene.Open();
	scene.harness.Step();
	// The player's, the opponent's and the neutral area's labels.
	std::vector<engine::GameObject *> labels{&scene.Area(0).Owner().Child(2), &scene.Area(1).Owner().Child(2),
		&scene.Neutral(0).Child(2)};
	const float overview = GameManager::PreviewLabelScale;
	for(engine::GameObject *label : labels)
	{
		EXPECT_FLOAT_EQ(label->LocalScale().x, overview) << label->Path();
		EXPECT_FLOAT_EQ(label->LocalScale().y, overview) << label->Path();
		EXPECT_FLOAT_EQ(label->LocalScale().z, 1.f) << label->Path();
	}
	engine::Camera &camera = scene.Cam();
	// The scale is linear in the camera's size, so halfway between the two views it is halfway
	// between 1 and the overview scale. At half the close size it is held at 1.
	EXPECT_FLOAT_EQ(scene.Map().CountLabelScale(.5f * (CampaignScene::OverviewSize + CampaignScene::CloseSize)),
		.5f * (1.f + overview));
	EXPECT_FLOAT_EQ(scene.Map().CountLabelScale(CampaignScene::CloseSize / 2.f), 1.f) << "never below its own size";

	scene.harness.ClickButton("PlayBtn");
	scene.harness.RunFor(1.f);
	float during = labels[0]->LocalScale().x;
	EXPECT_GT(during, 1.f);
	EXPECT_LT(during, overview);
	EXPECT_NEAR(during, scene.Map().CountLabelScale(camera.orthographicSize), 1e-4f) << "it follows the camera";

	ASSERT_TRUE(scene.harness.RunUntil([&] { return scene.Ui().IsGameStart; }, 120));
	// One more step lets the labels take up the camera's final size.
	scene.harness.Step();
	for(engine::GameObject *label : labels)
		EXPECT_FLOAT_EQ(label->LocalScale().x, 1.f) << "the match's own size " << label->Path();

	// Most of the way out to the menu, which reloads the scene when there.
	scene.harness.ClickButton("PauseBtn");
	scene.harness.ClickButton("MenuBtn");
	// Stops short of the reload, since the label pointers and the camera reference belong to the
	// scene as it is now loaded.
	scene.harness.RunFor(.6f);
	EXPECT_GT(labels[0]->LocalScale().x, 2.f) << "growing again on the way out";
	EXPECT_NEAR(labels[0]->LocalScale().x, scene.Map().CountLabelScale(camera.orthographicSize), 1e-4f);
}

// A label's white back is scaled with its text, so in the overview it is narrowed to the icon's
// width and the label moved down to keep its top edge in place. The match must get the original
// size and position back.
TEST(WorldMap, GrownCountLabelsStayUnderTheirIconsAndNoWider)
{
	CampaignScene scene({{LevelPlan{1, 1}, LevelPlan{}, LevelPlan{}}});
	// Labels on white backs under icons 1.9 across, as the campaign has
	// them, before the world map's start collects them.
	scene.Load();
	std::vector<engine::GameObject *> areas{&scene.Area(0).Owner(), &scene.Area(1).Owner(), &scene.Neutral(0)};
	const engine::Vec2 back{1.15f, .5f};
	const float labelY = -1.2f;
	for(engine::GameObject *area : areas)
	{
		area->Get<engine::SpriteRenderer>().size = {1.9f, 1.9f};
		engine::GameObject &label = area->Child(2);
		label.SetLocalPosition({0.f, labelY, 0.f});
		label.AddComponent<engine::SpriteRenderer>().size = back;
	}
	scene.harness.Step();
	scene.harness.Step();
	const float k = GameManager::PreviewLabelScale;
	// Checks the premise: unless the scaled 1.15 exceeds the icon's 1.9, nothing would need
	// narrowing and the width check below would mean little.
	ASSERT_GT(k * back.x, 1.9f) << "grown as it is, a back would be wider than its icon";
	for(engine::GameObject *area : areas)
	{
		const engine::GameObject &label = area->Child(2);
		const engine::SpriteRenderer &drawn = label.Get<engine::SpriteRenderer>();
		EXPECT_NEAR(drawn.size.x * k, 1.9f, 1e-4f) << "as wide as the icon " << label.Path();
		EXPECT_FLOAT_EQ(drawn.size.y, back.y) << label.Path();
		// The top edge where it was: 1.2 - 0.25 under the area's centre.
		const float top = label.LocalPosition().y + .5f * back.y * k;
		// The scaled back reaches half its height times k above the label's centre, so the centre
		// has to drop as k grows. Were k 2.5, the drawn width would be 1.9 / 2.5 = 0.76, and the
		// label would sit at -0.95 - 0.625 = -1.575 to keep its top at -0.95.
		EXPECT_NEAR(top, labelY + .5f * back.y, 1e-4f) << label.Path();
	}

	scene.harness.ClickButton("PlayBtn");
	ASSERT_TRUE(scene.harness.RunUntil([&] { return scene.Ui().IsGameStart; }, 120));
	scene.harness.Step();
	for(engine::GameObject *area : areas)
	{
		const engine::GameObject &label = area->Child(2);
		EXPECT_FLOAT_EQ(label.Get<engine::SpriteRenderer>().size.x, back.x) << "the match's own back " << label.Path();
		EXPECT_FLOAT_EQ(label.LocalPosition().y, labelY) << label.Path();
	}
}

TEST(WorldMap, TheFingerLeavesWhenTheCameraLeavesTheMatch)
{
	CampaignScene scene;
	scene.Open();
	scene.PlayToMatch();
	scene.harness.Step();
	ASSERT_NE(UIAnimation::Instante->_finger.Get(), nullptr) << "the tutorial is shown at the match start";

	scene.harness.ClickButton("PauseBtn");
	scene.harness.ClickButton("MenuBtn");
	// Checked without a step in between: the reference is cleared by the click itself, while the
	// object is only expected to be gone from "Fingers" after the next step.
	EXPECT_EQ(UIAnimation::Instante->_finger.Get(), nullptr) << "gone as the zoom out begins";
	scene.harness.Step();
	EXPECT_TRUE(scene.Object("Fingers").Children().empty()) << "and destroyed";
}

TEST(WorldMap, PreviousMapCloseShowsThePreviousLevelAsWon)
{
	CampaignScene scene;
	scene.store.SetInt("MapIndex", 2);
	scene.Open();
	// With level 2 current, level 1's playable view is normally hidden. It is switched on by hand
	// so that PreviousMapClose has a view to close, and level 2's must stay shown.
	scene.Map().CurrentMap().Playable(1).SetActive(true);
	scene.Map().PreviousMapClose();
	EXPECT_FALSE(scene.Map().CurrentMap().Playable(1).ActiveSelf());
	EXPECT_TRUE(scene.Map().CurrentMap().Passive(1).ActiveSelf());
	EXPECT_TRUE(scene.Map().CurrentMap().Playable(2).ActiveSelf());
}
