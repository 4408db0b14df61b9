// The real program in the device's language: the main menu and the settings
// panel read in English or in Chinese as the desktop's LANGUAGE says, every
// label drawn; and the hint that teaches the sweep, shown over the map once
// the first level gives the player a second area.
#include "Checks.h"

namespace shots {

namespace {

struct MenuLanguage {
	const char *name;
	const char *device;
	const char *level;
	const char *play;
	const char *languageButton;
};

void PrintTo(const MenuLanguage &language, std::ostream *out)
{
	*out << language.name;
}

class MenuInLanguage : public ShotTest, public ::testing::WithParamInterface<MenuLanguage> {};

std::string TextOf(const DumpScene &scene, const std::string &path)
{
	return scene.Fields(scene.Only(path), "Text").at("text").get<std::string>();
}

} // namespace

TEST_P(MenuInLanguage, TheMenuReadsInTheDevicesLanguage)
{
	const MenuLanguage &wanted = GetParam();
	language = wanted.device;
	ASSERT_NO_FATAL_FAILURE(Take({std::string("menu-") + wanted.name, "", 2.5, {}}));
	const DumpScene &menu = *shot.scene;
	EXPECT_EQ(TextOf(menu, "Canvas/LevelBadge/LevelIndexTMP"), wanted.level) << shot.Where();
	EXPECT_EQ(TextOf(menu, "Canvas/MainMenu/BottomPanel/PlayBtn/Label"), wanted.play) << shot.Where();
	EXPECT_TRUE(LabelDrawn(shot, menu.Only("Canvas/LevelBadge/LevelIndexTMP")));
	EXPECT_TRUE(LabelDrawn(shot, menu.Only("Canvas/MainMenu/BottomPanel/PlayBtn/Label")));
	EXPECT_GE(ExpectLabelsDrawn(shot, "Canvas/MainMenu"), 10);
}

TEST_P(MenuInLanguage, TheSettingsPanelNamesTheLanguageInItsOwnWords)
{
	const MenuLanguage &wanted = GetParam();
	language = wanted.device;
	ASSERT_NO_FATAL_FAILURE(Take({std::string("settings-") + wanted.name,
		"0.5 click Canvas/MainMenu/TopBar/SettingsBtn\n", 1.5, {}}));
	const DumpScene &settings = *shot.scene;
	const std::string button = "Canvas/SettingPanel/Panel/LanguageBtnRow/LanguageBtn/Label";
	EXPECT_EQ(TextOf(settings, button), wanted.languageButton) << shot.Where();
	EXPECT_TRUE(LabelDrawn(shot, settings.Only(button)));
	EXPECT_GE(ExpectLabelsDrawn(shot, "Canvas/SettingPanel/Panel"), 6);
	// The new row sits in the panel, clear of the switches above it.
	engine::Rect row = settings.Bounds(settings.Only("Canvas/SettingPanel/Panel/LanguageBtnRow/LanguageBtn"), "Image");
	engine::Rect panel = settings.Bounds(settings.Only("Canvas/SettingPanel/Panel"), "Image");
	EXPECT_TRUE(panel.min.x <= row.min.x && row.max.x <= panel.max.x && panel.min.y <= row.min.y
		&& row.max.y <= panel.max.y) << shot.Where();
	for(const char *neighbour : {"MusicBtnRow/MusicBtn", "SoundBtnRow/SoundBtn", "VibrateBtnRow/VibrateBtn"})
		EXPECT_FALSE(Overlap(row, settings.Bounds(settings.Only(std::string("Canvas/SettingPanel/Panel/") + neighbour),
			"Image"))) << neighbour << " " << shot.Where();
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuInLanguage,
	::testing::Values(MenuLanguage{"english", "en_GB", "Level 1", "PLAY", "English"},
		MenuLanguage{"chinese", "zh_CN", "关卡 1", "开始", "中文"}),
	[](const ::testing::TestParamInfo<MenuLanguage> &test) { return std::string(test.param.name); });

// Level 1: play, then send the starting area's garrison to the neutral area
// beside it; once it is taken the hint shows.
constexpr const char *TakeTheNeutral = "0.5 click Canvas/MainMenu/BottomPanel/PlayBtn\n"
									   "3.5 down world -5.83 -13.7\n"
									   "3.6 move world -3.97 -10.69\n"
									   "3.7 up world -3.97 -10.69\n";

TEST_F(ShotTest, TheSweepHintShowsOverTheMapClearOfThePlayersAreas)
{
	ASSERT_NO_FATAL_FAILURE(Take({"sweep-hint", TakeTheNeutral, 7., {}}));
	const DumpScene &scene = *shot.scene;
	int hint = scene.Only("Canvas/Fingers/SweepHint");
	ASSERT_TRUE(scene.Drawn(hint, "Image")) << "the hint is not shown " << shot.Where();
	int text = scene.Only("Canvas/Fingers/SweepHint/SweepHintText");
	EXPECT_EQ(scene.Fields(text, "Text").at("text"), "Sweep over several of your areas,\nthen lift on a target: they all attack!");
	EXPECT_TRUE(LabelDrawn(shot, text));
	engine::Rect box = scene.Bounds(hint, "Image");
	int own = 0;
	for(int i = 0; i < scene.Count(); ++i)
		if(scene.Drawn(i, "SpawnSoldier") && scene.Drawn(i, "SelectArea"))
		{
			++own;
			EXPECT_FALSE(Overlap(box, scene.Bounds(i, "SpriteRenderer"))) << scene.At(i).path << " " << shot.Where();
		}
	EXPECT_EQ(own, 2) << shot.Where();
}

} // namespace shots
