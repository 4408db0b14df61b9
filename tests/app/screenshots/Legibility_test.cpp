// What must stay readable: the counts on the menu's map and in a match,
// the player's own count under the tutorial finger, the counts under
// arriving soldiers, the full markers by the top bar and the screen's
// edge, the locked items of the shop and the settings panel with and
// without the publisher's controls; and the player's colour on the levels
// still ahead.
#include "Checks.h"

#include <algorithm>

namespace shots {

namespace {

const std::string PlayButton = "0.5 click Canvas/MainMenu/BottomPanel/PlayBtn\n";

// Level 1: the starting area's garrison sent at the opponent once the match
// runs; with sixty start units the waves reach it and take it.
constexpr const char *AttackScript = "0.5 click Canvas/MainMenu/BottomPanel/PlayBtn\n"
									 "3.5 down world -5.83 -13.7\n"
									 "3.6 move world -2.13 -2.66\n"
									 "3.7 up world -2.13 -2.66\n";

// On the 973 pixel tall window of a 1280 x 1024 screen; a count in a match
// is about 17.
constexpr int LegibleInk = 11;

// The fill of the full marker's art.
constexpr engine::Color MarkerOrange{1.f, 154.f / 255.f, 31.f / 255.f, 1.f};

// The dark outline of the tinted art, which no tint changes.
constexpr engine::Color ArtOutline{27.f / 255.f, 31.f / 255.f, 42.f / 255.f, 1.f};

int CurrentLevel(const DumpScene &scene)
{
	for(int i = 0; i < scene.Count(); ++i)
		if(scene.Component(i, "LevelManager") && scene.At(i).json->at("activeInHierarchy").get<bool>())
			return i;
	throw std::runtime_error("the dump has no current level");
}

// The world labels with a count under the path.
std::vector<int> CountLabels(const DumpScene &scene, const std::string &path)
{
	std::vector<int> labels;
	for(int object : scene.Under(path))
		if(!scene.OnCanvas(object) && scene.Drawn(object, "Text")
			&& !scene.Fields(object, "Text").at("text").get<std::string>().empty())
			labels.push_back(object);
	return labels;
}

int PlayersStart(const DumpScene &scene, const std::string &level)
{
	for(int object : scene.Under(level))
		if(scene.Component(object, "SelectArea"))
			return object;
	throw std::runtime_error(level + " has no starting area of the player");
}

std::vector<int> DrawnFingers(const DumpScene &scene)
{
	std::vector<int> fingers;
	for(int object : scene.Under("Canvas/Fingers"))
		if(scene.Drawn(object, "Image"))
			fingers.push_back(object);
	return fingers;
}

engine::Rect Intersection(const engine::Rect &a, const engine::Rect &b)
{
	return {{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)}, {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
}

} // namespace

TEST_F(ShotTest, MenuMapCountsAreLegibleAndLevelsAheadWearThePlayersColour)
{
	// A colour chosen in the shop before.
	ASSERT_NO_FATAL_FAILURE(Take({"menu-colour", "", 2.5, {{"PlayerColor", 3}}}));
	const DumpScene &scene = *shot.scene;
	const std::string level = scene.At(CurrentLevel(scene)).path;
	ASSERT_EQ(level, "Maps/Map00/Level0") << shot.Where();

	std::vector<int> labels = CountLabels(scene, level);
	EXPECT_GE(labels.size(), 4u) << shot.Where();
	for(int label : labels)
	{
		int ink = InkHeight(shot, label);
		EXPECT_GE(ink, LegibleInk) << scene.At(label).path << " is " << ink << " pixels tall " << shot.Where();
		EXPECT_TRUE(LabelDrawn(shot, label));
	}

	// The levels still ahead show the player's start in the chosen colour,
	// not the authored blue.
	PlayerColours chosen = PaletteEntry(scene, 3);
	PlayerColours authored = PaletteEntry(scene, 0);
	for(const char *passive : {"Maps/Map00/Passive1", "Maps/Map00/Passive2"})
	{
		int marker = scene.Only(std::string(passive) + "/Player");
		int ground = scene.Only(std::string(passive) + "/Player/Ground");
		ASSERT_TRUE(scene.Drawn(marker, "SpriteRenderer")) << passive << " " << shot.Where();
		EXPECT_TRUE(SameColour(ColorOf(scene.Fields(marker, "SpriteRenderer").at("color")), chosen.icon)) << passive;
		EXPECT_TRUE(SameColour(ColorOf(scene.Fields(ground, "SpriteRenderer").at("color")), chosen.light)) << passive;
		// The tint fills a part of the art's square.
		EXPECT_TRUE(ShowsColour(shot, marker, "SpriteRenderer", .08, Over::Counted));
		Region art{scene.Bounds(marker, "SpriteRenderer"), {}, {}};
		EXPECT_LT(shot.picture->CountNear(art, authored.icon, 8).Share(), .01) << passive << " still shows the blue "
																			   << shot.Where();
	}
}

class FingerAtStart : public ShotTest, public ::testing::WithParamInterface<ShotPlan> {};

TEST_P(FingerAtStart, LeavesThePlayersCountInView)
{
	// Just after the zoom in: the finger starts at the player's area.
	ASSERT_NO_FATAL_FAILURE(Take(GetParam()));
	const DumpScene &scene = *shot.scene;
	std::vector<int> fingers = DrawnFingers(scene);
	ASSERT_EQ(fingers.size(), 1u) << shot.Where();
	const int label = scene.Only(scene.At(PlayersStart(scene, scene.At(CurrentLevel(scene)).path)).path + "/Label");
	const engine::Rect finger = scene.Bounds(fingers[0], "Image");
	EXPECT_FALSE(Overlap(finger, scene.Bounds(label, "SpriteRenderer"))) << "the finger covers the count " << shot.Where();
	EXPECT_TRUE(LabelDrawn(shot, label));
	EXPECT_TRUE(ShowsColour(shot, label, "SpriteRenderer", .6, Over::Counted)) << "the count's back is in view";
	int ink = InkHeight(shot, label);
	EXPECT_GE(ink, LegibleInk) << shot.Where();
	EXPECT_LE(ink, 30) << "a match's count keeps its own size " << shot.Where();
}

// The two lesson levels, the only ones with the finger.
INSTANTIATE_TEST_SUITE_P(Levels, FingerAtStart,
	::testing::Values(ShotPlan{"finger", PlayButton, 2.3, {}},
		ShotPlan{"finger-second-lesson", PlayButton, 2.3, {{"AllLevels", 2}, {"LevelIndex", 0}, {"MapIndex", 1}}}),
	[](const ::testing::TestParamInfo<ShotPlan> &param) {
		std::string name = param.param.name;
		std::replace(name.begin(), name.end(), '-', '_');
		return name;
	});

// A late level, with the player's keep in the bottom row: the player knows
// the drag by now, and the count stands free.
TEST_F(ShotTest, NoFingerPastTheLessonLevels)
{
	ASSERT_NO_FATAL_FAILURE(Take({"no-finger-late", PlayButton, 2.3, {{"AllLevels", 90}, {"LevelIndex", 25}, {"MapIndex", 0}}}));
	const DumpScene &scene = *shot.scene;
	EXPECT_TRUE(DrawnFingers(scene).empty()) << shot.Where();
	const int label = scene.Only(scene.At(PlayersStart(scene, scene.At(CurrentLevel(scene)).path)).path + "/Label");
	EXPECT_TRUE(LabelDrawn(shot, label));
	EXPECT_GE(InkHeight(shot, label), LegibleInk) << shot.Where();
}

TEST_F(ShotTest, NoFingerFloatsOverTheZoomBackToTheMenu)
{
	ASSERT_NO_FATAL_FAILURE(Take({"zoom-out", PlayButton + "3.8 click Canvas/InGamePanel/TopBar/PauseBtn\n"
		"4.1 click Canvas/ExitGamePanel/Panel/MenuBtn\n", 4.4, {}}));
	const DumpScene &scene = *shot.scene;
	const float size = scene.Fields(scene.Only("Main Camera"), "Camera").at("orthographicSize").get<float>();
	ASSERT_GT(size, 8.7f) << "the camera is on its way out " << shot.Where();
	ASSERT_LT(size, 25.9f) << shot.Where();
	EXPECT_TRUE(DrawnFingers(scene).empty()) << shot.Where();
}

TEST_F(ShotTest, CountLabelsDrawOverArrivingSoldiers)
{
	// The waves arriving at the opponent's keep, whose count is below it.
	ASSERT_NO_FATAL_FAILURE(Take({"arrivals", AttackScript, 8.5, {{"SUCount", 60}}}));
	const DumpScene &scene = *shot.scene;
	std::vector<engine::Rect> soldiers;
	for(int object = 0; object < scene.Count(); ++object)
		if(scene.Component(object, "SoldierAttack") && scene.Drawn(object, "SpriteRenderer"))
			soldiers.push_back(scene.Bounds(object, "SpriteRenderer"));
	ASSERT_FALSE(soldiers.empty()) << shot.Where();

	int crossed = 0;
	for(int label : CountLabels(scene, "Maps"))
	{
		// The back's ends are round: its corners show what is behind.
		engine::Rect back = scene.Bounds(label, "SpriteRenderer");
		const float cap = .5f * back.Height();
		back = {{back.min.x + cap, back.min.y + 1.5f}, {back.max.x - cap, back.max.y - 1.5f}};
		const engine::Color backColour = ColorOf(scene.Fields(label, "SpriteRenderer").at("color"));
		const engine::Color ink = ColorOf(scene.Fields(label, "Text").at("color"));
		for(const engine::Rect &soldier : soldiers)
		{
			engine::Rect shared = Intersection(back, soldier);
			if(shared.Width() < 6.f || shared.Height() < 6.f)
				continue;
			++crossed;
			// Where a soldier stands under the label, the label's back and
			// letters are what shows.
			Region region{shared, {}, {}};
			Tally plain = shot.picture->CountNear(region, backColour, Tolerance);
			Tally letters = shot.picture->CountNear(region, ink, Tolerance);
			double shown = static_cast<double>(plain.near + letters.near) / std::max(1, plain.total);
			EXPECT_GE(shown, .9) << scene.At(label).path << ": " << plain.Describe() << " back, " << letters.Describe()
								 << " letters where a soldier is " << shot.Where();
		}
		if(back.min.y >= 0.f && back.max.y <= static_cast<float>(shot.picture->Height()))
		{
			EXPECT_TRUE(LabelDrawn(shot, label));
		}
	}
	EXPECT_GE(crossed, 1) << "no soldier stood under a count at this moment " << shot.Where();
}

TEST_F(ShotTest, FullMarkersStandClearOfTheTopBarAndTheScreensEdge)
{
	// Eighty start units fill the player's and the opponent's keeps from the
	// start; the opponent's stands in the top right corner.
	ASSERT_NO_FATAL_FAILURE(Take({"full-markers", PlayButton, 4., {{"SUCount", 80}}}));
	const DumpScene &scene = *shot.scene;
	const engine::Rect bar = scene.Bounds(scene.Only("Canvas/InGamePanel/TopBar"), "Image");
	ASSERT_TRUE(scene.Drawn(scene.Only("Canvas/InGamePanel/TopBar"), "Image")) << shot.Where();
	int shown = 0;
	for(int object : scene.Under(scene.At(CurrentLevel(scene)).path))
	{
		if(!scene.Drawn(object, "Image") || scene.Fields(object, "Image").at("sprite") != "full_marker")
			continue;
		++shown;
		const std::string &path = scene.At(object).path;
		const engine::Rect r = scene.Bounds(object, "Image");
		EXPECT_GE(r.min.x, 0.f) << path << " " << shot.Where();
		EXPECT_LE(r.max.x, static_cast<float>(shot.picture->Width())) << path << " " << shot.Where();
		EXPECT_GE(r.min.y, bar.max.y) << path << " under the top bar " << shot.Where();
		EXPECT_LE(r.max.y, static_cast<float>(shot.picture->Height())) << path << " " << shot.Where();
		Tally orange = shot.picture->CountNear({r, {}, {}}, MarkerOrange, Tolerance);
		EXPECT_GE(orange.Share(), .06) << path << ": " << orange.Describe() << " of its orange " << shot.Where();
	}
	EXPECT_EQ(shown, 2) << shot.Where();
}

TEST_F(ShotTest, LockedShopItemsReadClearlyAndShowTheirLock)
{
	ASSERT_NO_FATAL_FAILURE(Take({"shop-locked", "0.5 click Canvas/MainMenu/TopBar/ShopBtn\n", 2.5, {}}));
	const DumpScene &scene = *shot.scene;
	int locked = 0;
	for(int i = 0; i < 10; ++i)
	{
		const std::string item = "Canvas/ShopPanel/Items/Icons/Item" + std::to_string(i);
		// The first item is the player's from the start and has no get button.
		if(scene.Under(item + "/Get").empty())
			continue;
		const int get = scene.Only(item + "/Get");
		if(!scene.Drawn(get, "Image"))
			continue;
		++locked;
		const int icon = scene.Only(item + "/Icon");
		EXPECT_TRUE(scene.Drawn(scene.Only(item + "/Get/Lock"), "Image")) << item;
		EXPECT_TRUE(LabelDrawn(shot, scene.Only(item + "/Get/Text")));

		// The icon's tinted fill and its dark outline as the veil leaves them,
		// against the card as the screenshot shows it left of the icon, below
		// the lock. The outline draws the shape; the fill must not sink into
		// the card.
		const engine::Color veil = ColorOf(scene.Fields(get, "Image").at("color"));
		const engine::Color fill = Blend(veil, ColorOf(scene.Fields(icon, "Image").at("color")));
		const engine::Color outline = Blend(veil, ArtOutline);
		const engine::Rect card = scene.Bounds(scene.Only(item), "Image");
		const engine::Color face = CommonColour(*shot.picture,
			{{card.min.x + .05f * card.Width(), card.min.y + .42f * card.Height()},
				{card.min.x + .17f * card.Width(), card.min.y + .6f * card.Height()}});
		EXPECT_GE(Contrast(outline, face), 4.5) << item << ": the outline stands out by " << Contrast(outline, face)
												<< " " << shot.Where();
		EXPECT_GE(Contrast(fill, face), 1.5) << item << ": the fill stands out by " << Contrast(fill, face) << " "
											 << shot.Where();
		Region art{scene.Bounds(icon, "Image"), {}, {}};
		EXPECT_GE(shot.picture->CountNear(art, fill, 24).Share(), .02) << item << " icon's fill " << shot.Where();
		EXPECT_GE(shot.picture->CountNear(art, outline, 24).Share(), .02) << item << " icon's outline " << shot.Where();
	}
	EXPECT_GE(locked, 5) << shot.Where();
}

TEST_F(ShotTest, SettingsPanelIsFullWithoutThePublishersControls)
{
	ASSERT_NO_FATAL_FAILURE(Take({"settings", "0.5 click Canvas/MainMenu/TopBar/SettingsBtn\n", 2.5, {}}));
	const DumpScene &scene = *shot.scene;
	for(int object : scene.Under("Canvas/SettingPanel/Panel/Publisher"))
	{
		EXPECT_FALSE(scene.Drawn(object, "Image")) << scene.At(object).path << " without an answer " << shot.Where();
		if(scene.Drawn(object, "Text"))
		{
			EXPECT_EQ(scene.Fields(object, "Text").at("text"), "") << scene.At(object).path;
		}
	}

	// The body under the header holds the switch rows and the language row
	// with no wide empty band.
	const engine::Rect panel = scene.Bounds(scene.Only("Canvas/SettingPanel/Panel"), "Image");
	const float top = panel.min.y + .2f * panel.Height();
	const float bottom = panel.max.y - .06f * panel.Height();
	std::vector<std::pair<float, float>> rows;
	for(const char *row : {"MusicBtnRow", "SoundBtnRow", "VibrateBtnRow", "LanguageBtnRow"})
		for(int object : scene.Under(std::string("Canvas/SettingPanel/Panel/") + row))
			for(const char *type : {"Image", "Text"})
				if(scene.Drawn(object, type))
				{
					engine::Rect r = scene.Bounds(object, type);
					EXPECT_GE(r.min.y, top) << scene.At(object).path << " " << shot.Where();
					EXPECT_LE(r.max.y, bottom) << scene.At(object).path << " " << shot.Where();
					rows.emplace_back(r.min.y, r.max.y);
				}
	ASSERT_GE(rows.size(), 9u) << shot.Where();
	std::sort(rows.begin(), rows.end());
	float reached = top;
	float widest = 0.f;
	for(const auto &[from, to] : rows)
	{
		widest = std::max(widest, from - reached);
		reached = std::max(reached, to);
	}
	widest = std::max(widest, bottom - reached);
	EXPECT_LE(widest, .2f * (bottom - top)) << "an empty band of " << widest << " of " << bottom - top << " pixels "
											<< shot.Where();
	EXPECT_GE(ExpectLabelsDrawn(shot, "Canvas/SettingPanel"), 4);
}

TEST_F(ShotTest, PublishersControlsStandBelowTheSettingsPanel)
{
	arguments = "--publisher-email support --publisher-more-games more --publisher-policy policy "
				"--publisher-delete-account delete";
	ASSERT_NO_FATAL_FAILURE(Take({"settings-publisher", "0.5 click Canvas/MainMenu/TopBar/SettingsBtn\n", 2.5, {}}));
	const DumpScene &scene = *shot.scene;
	const engine::Rect panel = scene.Bounds(scene.Only("Canvas/SettingPanel/Panel"), "Image");
	const std::string publisher = "Canvas/SettingPanel/Panel/Publisher/";
	for(const char *button : {"MoreGameBtn", "PolicyBtn", "ZhuxiaoBtn"})
	{
		const int object = scene.Only(publisher + button);
		ASSERT_TRUE(scene.Drawn(object, "Image")) << button << " " << shot.Where();
		const engine::Rect r = scene.Bounds(object, "Image");
		EXPECT_FALSE(Overlap(r, panel)) << button << " lies on the panel " << shot.Where();
		EXPECT_LE(r.max.y, static_cast<float>(shot.picture->Height())) << button << " " << shot.Where();
		EXPECT_TRUE(LabelDrawn(shot, scene.Only(publisher + button + "/Label")));
	}
	const int email = scene.Only(publisher + "EmailLabel");
	EXPECT_FALSE(Overlap(scene.Bounds(email, "Text"), panel)) << shot.Where();
	EXPECT_TRUE(LabelDrawn(shot, email));
}

} // namespace shots
