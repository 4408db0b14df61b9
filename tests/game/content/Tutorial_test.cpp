// The real game scene's lessons and languages: the tutorial finger on the
// lesson levels only, clear of the count labels where it rests; the sweep
// hint taught once; the menu in the device's language and the settings
// control that switches it while the menu is up.
#include "game/campaign/GameManager.h"
#include "game/control/LevelManager.h"
#include "game/control/MyArea.h"
#include "game/control/SelectArea.h"
#include "game/control/UIAnimation.h"
#include "game/flow/UIManager.h"
#include "game/framework/RegisterGame.h"

#include "engine/backends/headless/Harness.h"
#include "engine/content/ContentLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/Text.h"
#include "engine/render/UIRect.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::filesystem::path Content = std::filesystem::path(MARCH_SOURCE_DIR) / "content";

// GoogleTest builds a new fixture for each test, so the harness and loader are not shared between
// tests. Within a test the order is Open, then Play, then input.
class Lessons : public ::testing::Test {
protected:
	void SetUp() override { RegisterGameClasses(); }

	/// The scene on the stored level (overall number, map, level in map).
	void Open(int level = 1, int map = 0, int inMap = 0)
	{
		// The key names are crossed: LevelIndex holds the map and MapIndex the level within it.
		// All three are stored before LoadScene because the scene picks its level from them.
		harness.Store().SetInt("AllLevels", level);
		harness.Store().SetInt("LevelIndex", map);
		harness.Store().SetInt("MapIndex", inMap);
		harness.GetWorld().LoadScene(loader.Scene("scene.json"));
		harness.RunFor(1.f);
	}
	void Play()
	{
		harness.ClickButton("PlayBtn");
		// A failed ASSERT only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
		// to stop the test as well.
		ASSERT_TRUE(harness.RunUntil([] { return UIManager::Get().IsGameStart; }, 180)) << "the match never started";
	}
	// Takes a full path or a bare object name. The result of Find is used unchecked, so the object
	// must exist in the scene.
	std::string Shown(const char *path) { return harness.GetWorld().Find(path)->Get<engine::Text>().text; }
	int OwnAreas() const
	{
		int own = 0;
		// An area that is being destroyed can still be listed among the children, so it is left
		// out; otherwise a changeover could count one too many.
		for(const auto &child : GameManager::Get().CurrentLevel().Owner().Children())
			own += child->TryGet<SelectArea>() && !child->Get<SelectArea>().IsDestroying();
		return own;
	}
	// Looked up on each call because a scene reload replaces the object. It is found while
	// inactive too, which the checks for a hidden hint rely on.
	engine::GameObject &Hint() { return *harness.GetWorld().Find("Canvas/Fingers/SweepHint"); }

	engine::Harness harness;
	engine::ContentLoader loader{Content};
};

// Screen pixels of every count label's backing bar in the current level.
std::vector<engine::Rect> CountLabels(const engine::Camera &camera)
{
	std::vector<engine::Rect> labels;
	for(const auto &area : GameManager::Get().CurrentLevel().Owner().Children())
		for(const auto &child : area->Children())
			if(child->Name() == "Label" && child->TryGet<engine::Text>())
			{
				engine::Vec2 at = child->Position().XY();
				// Half the bar's size in world units: 1.15 wide and 0.5 high, centred on the
				// label.
				engine::Vec2 half{.575f, .25f};
				labels.push_back(engine::Rect::FromCorners(camera.WorldToScreen(at - half), camera.WorldToScreen(at + half)));
			}
	return labels;
}

bool Overlap(const engine::Rect &a, const engine::Rect &b)
{
	// The comparisons are strict, so rectangles that only share an edge do not overlap: spans 0 to
	// 10 and 10 to 20 fail on 10 < 10.
	return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_F(Lessons, TheFingerShowsOnTheLessonLevelsOnlyAndRestsClearOfTheCountLabels)
{
	struct Case {
		int level, map, inMap;
		bool finger;
	};
	// Levels 1 and 2 are the lessons; level 3 lies in the same map and must come up without a
	// finger.
	for(const Case &c : {Case{1, 0, 0, true}, Case{2, 0, 1, true}, Case{3, 0, 2, false}})
	{
		SCOPED_TRACE("level " + std::to_string(c.level));
		Open(c.level, c.map, c.inMap);
		ASSERT_NO_FATAL_FAILURE(Play());
		// Fetched after Open in each round, since every round loads the scene again and with it a
		// new instance.
		const UIAnimation &tutorial = *UIAnimation::Instante;
		ASSERT_EQ(tutorial._finger.Get() != nullptr, c.finger);
		if(!c.finger)
			continue;
		const engine::Camera &camera = *engine::Camera::Main(harness.GetWorld());
		const std::vector<engine::Rect> labels = CountLabels(camera);
		// Without labels the loops below would check nothing and pass.
		ASSERT_FALSE(labels.empty());
		// It rests on the starting area, then on the target during its tap.
		for(float at : {0.f, 1.1f})
		{
			// The waits add up: the first look is right at the start of play, the second 1.1 s
			// later.
			harness.RunFor(at);
			engine::Rect finger = tutorial._finger->Get<engine::UIRect>().ScreenRect();
			for(const engine::Rect &label : labels)
				EXPECT_FALSE(Overlap(finger, label)) << "at " << at << " s the finger covers a count label at "
													 << label.min.x << ", " << label.min.y;
		}
	}
}

TEST_F(Lessons, TheSweepIsTaughtOnceWhenAMatchFirstGivesTwoOwnAreasAndGoesWithTheSweep)
{
	Open();
	ASSERT_NO_FATAL_FAILURE(Play());
	LevelManager &level = GameManager::Get().CurrentLevel();
	engine::GameObject &player = *level.Players[0];
	engine::GameObject &neutral = *level.TargetEmptyMap;
	EXPECT_FALSE(Hint().ActiveSelf());

	harness.Drag({engine::Harness::Pos(player), engine::Harness::Pos(neutral)});
	ASSERT_TRUE(harness.RunUntil([&] { return OwnAreas() == 2; }, 60 * 20)) << "the neutral area was not taken";
	// One more step lets the hint react in case its update ran before the area changed hands.
	harness.Step();
	EXPECT_TRUE(Hint().ActiveInHierarchy());
	EXPECT_EQ(Shown("Canvas/Fingers/SweepHint/SweepHintText"),
		"Sweep over several of your areas,\nthen lift on a target: they all attack!");
	// The flag is set on showing, not on the sweep, so a player who leaves without answering is
	// not taught again.
	EXPECT_EQ(harness.Store().GetInt("SweepHint", 0), 1) << "stored as it shows";

	// Pressing on one area keeps it; sweeping on to the second takes it away.
	harness.PressWorld(engine::Harness::Pos(player), 3);
	EXPECT_TRUE(Hint().ActiveSelf());
	harness.MoveWorld(engine::Harness::Pos(neutral), 3);
	EXPECT_FALSE(Hint().ActiveSelf());
	harness.ReleaseWorld(engine::Harness::Pos(player));

	// The next scene of the same profile never shows it again.
	harness.GetWorld().ReloadScene();
	// The reload ends the life of the old level's objects, so level, player and neutral must not
	// be used from here on; the lines below fetch new ones.
	harness.RunFor(1.f);
	ASSERT_NO_FATAL_FAILURE(Play());
	LevelManager &again = GameManager::Get().CurrentLevel();
	harness.Drag({engine::Harness::Pos(*again.Players[0]), engine::Harness::Pos(*again.TargetEmptyMap)});
	ASSERT_TRUE(harness.RunUntil([&] { return OwnAreas() == 2; }, 60 * 20));
	// The first match showed the hint after a single step, so a full second is ample to prove that
	// it stays away.
	harness.RunFor(1.f);
	EXPECT_FALSE(Hint().ActiveSelf());
}

TEST_F(Lessons, AnUnansweredSweepHintGoesAfterItsTime)
{
	Open();
	ASSERT_NO_FATAL_FAILURE(Play());
	LevelManager &level = GameManager::Get().CurrentLevel();
	harness.Drag({engine::Harness::Pos(*level.Players[0]), engine::Harness::Pos(*level.TargetEmptyMap)});
	// Waits for the hint itself and not for the second area, so the timing below starts when it
	// appears.
	ASSERT_TRUE(harness.RunUntil([&] { return Hint().ActiveSelf(); }, 60 * 20)) << "the hint never showed";
	// Read from the component so that retuning the duration does not break the test.
	const float seconds = UIAnimation::Instante->SweepHintSeconds;
	// Checks half a second either side of the limit: a setting of 6 s would be looked at after 5.5
	// s and 6.5 s.
	harness.RunFor(seconds - .5f);
	EXPECT_TRUE(Hint().ActiveSelf());
	harness.RunFor(1.f);
	EXPECT_FALSE(Hint().ActiveSelf());
}

TEST_F(Lessons, TheMenuReadsTheDevicesLanguageAndTheSettingSwitchesItWhileItIsUp)
{
	struct Case {
		std::vector<std::string> device;
		const char *level, *play, *switched, *switchedPlay, *stored;
	};
	// An empty device list must fall back to English. The stored code is that of the language
	// switched to, so a Chinese device ends with "en".
	const Case cases[] = {{{"zh_CN", "en_US"}, "关卡 1", "开始", "Level 1", "PLAY", "en"},
		{{"en_US"}, "Level 1", "PLAY", "关卡 1", "开始", "zh"}, {{}, "Level 1", "PLAY", "关卡 1", "开始", "zh"}};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.device.empty() ? std::string("no device language") : c.device.front());
		// Clears the language stored by the previous case, which could otherwise stand in for the
		// device's. It comes before Open, which writes the level keys again.
		harness.Store().DeleteAll();
		// Set before the scene loads, as the menu's first texts already depend on it.
		harness.Languages().preferred = c.device;
		Open();
		EXPECT_EQ(Shown("LevelIndexTMP"), c.level);
		EXPECT_EQ(Shown("Canvas/MainMenu/BottomPanel/PlayBtn/Label"), c.play);
		EXPECT_EQ(Shown("StartUnitsLevelTMP"), "Lvl 1");

		harness.ClickButton("SettingsBtn");
		// There is no reload between this click and the checks, so texts already on screen have to
		// change in place.
		harness.ClickButton("LanguageBtn");
		EXPECT_EQ(harness.Store().GetString("Language", ""), c.stored);
		EXPECT_EQ(Shown("LevelIndexTMP"), c.switched);
		EXPECT_EQ(Shown("Canvas/MainMenu/BottomPanel/PlayBtn/Label"), c.switchedPlay);
		EXPECT_EQ(Shown("StartUnitsLevelTMP"), "Lvl 1") << "the upgrade level keeps its form";
	}
}

} // namespace
