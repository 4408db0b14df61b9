// Every side told apart, where it was wrong: the menu's map on levels 1
// and 30 (count labels that covered their icons, a board under the bottom
// panel, sides in look-alike colours), level 90's match with six opponents
// (their waves marching as keeps), the shop's sixth colour card, the panels'
// header corners, the offline panel's dial and the selection line.
#include "Checks.h"

#include "game/data/ColourDistance.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace shots {

namespace {

const std::string PlayButton = "0.5 click Canvas/MainMenu/BottomPanel/PlayBtn\n";

// What the content checks hold every two sides of a level to.
constexpr double LeastSideDistance = 20.;

// The fill of the panel art's header band.
constexpr engine::Color HeaderOrange{240.f / 255.f, 162.f / 255.f, 58.f / 255.f, 1.f};
constexpr engine::Color PanelCream{1.f, 244.f / 255.f, 220.f / 255.f, 1.f};

int CurrentLevel(const DumpScene &scene)
{
	for(int i = 0; i < scene.Count(); ++i)
		if(scene.Component(i, "LevelManager") && scene.At(i).json->at("activeInHierarchy").get<bool>())
			return i;
	throw std::runtime_error("the dump has no current level");
}

// The level's areas, its direct children that are areas.
std::vector<int> Areas(const DumpScene &scene, int level)
{
	std::vector<int> areas;
	for(int object : scene.Under(scene.At(level).path))
		if(scene.At(object).parent == level && (scene.Component(object, "SpawnSoldier") || scene.Component(object, "EmptyArea")))
			areas.push_back(object);
	return areas;
}

// What the area draws as its icon: its own sprite, or its keep.
int IconOf(const DumpScene &scene, int area)
{
	if(scene.Drawn(area, "SpriteRenderer"))
		return area;
	return scene.Only(scene.At(area).path + "/Keep");
}

std::string Hex(engine::Color c)
{
	const engine::Rgba8 p = ToPixel(c);
	char text[8];
	std::snprintf(text, sizeof text, "#%02x%02x%02x", p.r, p.g, p.b);
	return text;
}

bool Near(engine::Rgba8 pixel, engine::Color colour, int tolerance)
{
	engine::Rgba8 want = ToPixel(colour);
	return std::abs(pixel.r - want.r) <= tolerance && std::abs(pixel.g - want.g) <= tolerance
		&& std::abs(pixel.b - want.b) <= tolerance;
}

// The white back of a count label as drawn, found from its centre: up the
// middle column through the letters to the back's top edge, then along the
// row just under that edge, where no letter is.
engine::Rect LabelBack(const Shot &shot, const DumpScene &scene, int label)
{
	const Picture &picture = *shot.picture;
	const engine::Vec2 centre = scene.WorldToPixels(Vec2Of(scene.At(label).json->at("position")));
	const int x = static_cast<int>(centre.x);
	const engine::Color ink = ColorOf(scene.Fields(label, "Text").at("color"));
	const engine::Color white{1.f, 1.f, 1.f, 1.f};
	auto onBack = [&](int px, int py) {
		if(px < 0 || py < 0 || px >= picture.Width() || py >= picture.Height())
			return false;
		engine::Rgba8 pixel = picture.At(px, py);
		return Near(pixel, white, 16) || Near(pixel, ink, 60);
	};
	int top = static_cast<int>(centre.y);
	while(onBack(x, top - 1))
		--top;
	int bottom = static_cast<int>(centre.y);
	while(onBack(x, bottom + 1))
		++bottom;
	const int row = top + 2;
	int left = x, right = x;
	while(onBack(left - 1, row))
		--left;
	while(onBack(right + 1, row))
		++right;
	return {{static_cast<float>(left), static_cast<float>(top)}, {static_cast<float>(right + 1), static_cast<float>(bottom + 1)}};
}

// Every two sides of the level as their areas wear them now, as far apart
// as the content checks require. Each side's territories hold its light,
// dark and icon colours (a captured area takes its capturer's); a neutral
// territory holds none of its own, only white.
void ExpectSidesApart(const Shot &shot, const DumpScene &scene, int level, std::size_t sides)
{
	struct Look {
		engine::Color light, dark, icon;
	};
	std::vector<Look> looks;
	for(int object : scene.Under(scene.At(level).path))
	{
		const nlohmann::json *map = scene.Component(object, "MapColor");
		if(!map)
			continue;
		const nlohmann::json &fields = map->at("fields");
		const Look look{ColorOf(fields.at("FirstColor")), ColorOf(fields.at("DarkColor")), ColorOf(fields.at("IconColor"))};
		if(look.icon == engine::Color{})
			continue;
		if(std::none_of(looks.begin(), looks.end(), [&](const Look &l) {
			   return l.light == look.light && l.dark == look.dark && l.icon == look.icon;
		   }))
			looks.push_back(look);
	}
	EXPECT_EQ(looks.size(), sides) << "sides in colours of their own " << shot.Where();
	for(std::size_t i = 0; i < looks.size(); ++i)
		for(std::size_t j = i + 1; j < looks.size(); ++j)
			for(const auto &[role, colour] : {std::pair{"light", &Look::light}, {"dark", &Look::dark}, {"icon", &Look::icon}})
				EXPECT_GE(Ciede2000(looks[i].*colour, looks[j].*colour), LeastSideDistance)
					<< "two sides' " << role << " colours " << Hex(looks[i].*colour) << " and " << Hex(looks[j].*colour)
					<< " " << shot.Where();
}

} // namespace

class MenuBoard : public ShotTest, public ::testing::WithParamInterface<ShotPlan> {};

TEST_P(MenuBoard, ShowsTheCurrentLevelWholeWithItsCountsUnderTheIcons)
{
	ASSERT_NO_FATAL_FAILURE(Take(GetParam()));
	const DumpScene &scene = *shot.scene;
	const int level = CurrentLevel(scene);
	const float top = scene.Bounds(scene.Only("Canvas/MainMenu/TopBar"), "Image").max.y;
	const float bottom = scene.Bounds(scene.Only("Canvas/MainMenu/BottomPanel"), "Image").min.y;

	int checked = 0;
	for(int area : Areas(scene, level))
	{
		const std::string &path = scene.At(area).path;
		const engine::Rect icon = scene.Bounds(IconOf(scene, area), "SpriteRenderer");
		const int label = scene.Only(path + "/Label");
		const engine::Rect back = LabelBack(shot, scene, label);
		++checked;
		// The art stands on a ground line at 85% of its square.
		const float foot = icon.min.y + .85f * icon.Height();
		EXPECT_GE(back.min.y, foot - 2.f) << path << ": its count covers the icon " << shot.Where();
		EXPECT_LE(back.Width(), icon.Width() + 2.f) << path << ": its count is wider than the icon " << shot.Where();
		EXPECT_GE(icon.min.y, top) << path << " is under the top bar " << shot.Where();
		EXPECT_LE(back.max.y, bottom) << path << "'s count is under the bottom panel " << shot.Where();
		EXPECT_TRUE(LabelDrawn(shot, label));
	}
	EXPECT_GE(checked, 4) << shot.Where();
	ExpectSidesApart(shot, scene, level, scene.Fields(level, "LevelManager").at("Players").size());
}

INSTANTIATE_TEST_SUITE_P(Levels, MenuBoard,
	::testing::Values(ShotPlan{"board-1", "", 2.5, {}},
		ShotPlan{"board-30", "", 2.5, {{"AllLevels", 30}, {"LevelIndex", 8}, {"MapIndex", 1}}}),
	[](const ::testing::TestParamInfo<ShotPlan> &param) {
		std::string name = param.param.name;
		std::replace(name.begin(), name.end(), '-', '_');
		return name;
	});

TEST_F(ShotTest, SixOpponentsMarchAsSoldiersOfTheirOwnSide)
{
	// Level 90, the player idle behind a garrison no wave takes: the
	// opponents' first waves are on their way some ten seconds after the
	// match starts.
	ASSERT_NO_FATAL_FAILURE(Take({"sides-90", PlayButton, 16.,
		{{"AllLevels", 90}, {"LevelIndex", 25}, {"MapIndex", 0}, {"SUCount", 400}}}));
	const DumpScene &scene = *shot.scene;
	const int level = CurrentLevel(scene);
	ASSERT_EQ(scene.At(level).path, "Maps/Map25/Level0") << shot.Where();

	// Each opponent side: its figure on the area, which its waves wear, and
	// its keep drawn for it.
	std::set<std::string> figures, keeps;
	for(int area : Areas(scene, level))
	{
		if(!scene.Component(area, "Enemy"))
			continue;
		const std::string figure = scene.Fields(area, "SpriteRenderer").at("sprite").get<std::string>();
		EXPECT_EQ(figure.rfind("soldier_side_", 0), 0u) << scene.At(area).path << " carries " << figure;
		EXPECT_FALSE(scene.Drawn(area, "SpriteRenderer")) << scene.At(area).path << ": the figure drawn as large as a keep";
		const int keep = scene.Only(scene.At(area).path + "/Keep");
		ASSERT_TRUE(scene.Drawn(keep, "SpriteRenderer")) << scene.At(area).path << " " << shot.Where();
		EXPECT_TRUE(ShowsColour(shot, keep, "SpriteRenderer", .08, Over::Counted));
		figures.insert(figure);
		keeps.insert(scene.Fields(keep, "SpriteRenderer").at("sprite").get<std::string>());
	}
	EXPECT_EQ(figures.size(), 6u) << shot.Where();
	EXPECT_EQ(keeps.size(), 6u) << shot.Where();

	int opponentSoldiers = 0;
	for(int object = 0; object < scene.Count(); ++object)
	{
		if(!scene.Component(object, "SoldierAttack") || !scene.Drawn(object, "SpriteRenderer"))
			continue;
		const nlohmann::json &record = scene.Fields(object, "SoldierAttack").at("soldier");
		if(record.at("PlayerIndex").get<int>() == 0)
			continue;
		++opponentSoldiers;
		const std::string sprite = scene.Fields(object, "SpriteRenderer").at("sprite").get<std::string>();
		EXPECT_EQ(sprite.rfind("soldier_side_", 0), 0u) << scene.At(object).path << " marches as " << sprite << " "
														<< shot.Where();
	}
	EXPECT_GE(opponentSoldiers, 4) << "opponent waves on the way " << shot.Where();
	ExpectSidesApart(shot, scene, level, 7);
}

TEST_F(ShotTest, TheShopsColourCardsShowTheirOwnColours)
{
	ASSERT_NO_FATAL_FAILURE(Take({"shop-colours", "0.5 click Canvas/MainMenu/TopBar/ShopBtn\n"
		"1.0 click Canvas/ShopPanel/Tabs/Tab2\n", 2.5, {}}));
	const DumpScene &scene = *shot.scene;
	const std::string cards = "Canvas/ShopPanel/Items/Colors/Item";
	ASSERT_TRUE(scene.Drawn(scene.Only(cards + "5/Swatch"), "Image")) << shot.Where();
	const engine::Color veil = ColorOf(scene.Fields(scene.Only(cards + "1/Get"), "Image").at("color"));
	const std::string face = scene.Fields(scene.Only(cards + "1"), "Image").at("sprite").get<std::string>();
	for(int i = 1; i < 6; ++i)
	{
		const std::string card = cards + std::to_string(i);
		EXPECT_EQ(scene.Fields(scene.Only(card), "Image").at("sprite").get<std::string>(), face) << card;
		EXPECT_EQ(ColorOf(scene.Fields(scene.Only(card + "/Get"), "Image").at("color")), veil) << card;
		// The swatch under its lock still reads as its colour.
		const int swatch = scene.Only(card + "/Swatch");
		const engine::Color own = ColorOf(scene.Fields(swatch, "Image").at("color"));
		engine::Rect r = scene.Bounds(swatch, "Image");
		const engine::Rect middle{{r.min.x + .3f * r.Width(), r.min.y + .3f * r.Height()},
			{r.max.x - .3f * r.Width(), r.max.y - .3f * r.Height()}};
		const engine::Color seen = CommonColour(*shot.picture, middle);
		EXPECT_LE(Ciede2000(seen, own), 15.) << card << " shows its colour as another " << shot.Where();
	}
}

TEST_F(ShotTest, PanelHeadersAreRoundAtTheirTopCorners)
{
	ASSERT_NO_FATAL_FAILURE(Take({"panel-corners", "0.5 click Canvas/MainMenu/TopBar/SettingsBtn\n", 2.5, {}}));
	const DumpScene &scene = *shot.scene;
	int corners = 0;
	for(int object = 0; object < scene.Count(); ++object)
	{
		if(!scene.Drawn(object, "Image") || scene.Fields(object, "Image").at("sprite") != "panel")
			continue;
		const engine::Rect r = scene.Bounds(object, "Image");
		// Inside the rounded corners of the art (800 x 1000), where the
		// header band must reach: (40, 40) and (760, 40).
		for(float x : {40.f, 760.f})
		{
			const engine::Vec2 at{r.min.x + x / 800.f * r.Width(), r.min.y + 40.f / 1000.f * r.Height()};
			const engine::Rect spot{{at.x - 1.5f, at.y - 1.5f}, {at.x + 1.5f, at.y + 1.5f}};
			// A close button may sit on a corner.
			const std::vector<engine::Rect> over = scene.DrawnOver(object, "Image");
			if(std::any_of(over.begin(), over.end(), [&](const engine::Rect &o) { return Overlap(o, spot); }))
				continue;
			++corners;
			const Region corner{spot, {}, {}};
			Tally cream = shot.picture->CountNear(corner, PanelCream, 20);
			Tally header = shot.picture->CountNear(corner, HeaderOrange, 30);
			EXPECT_EQ(cream.near, 0) << scene.At(object).path << " at x " << x << ": " << cream.Describe()
									 << " cream in the header's corner " << shot.Where();
			EXPECT_GE(header.Share(), .8) << scene.At(object).path << " at x " << x << ": " << header.Describe() << " "
										  << shot.Where();
		}
	}
	EXPECT_GE(corners, 1) << shot.Where();
}

TEST_F(ShotTest, TheOfflineDialLightsTheMultiplierItsArrowPicks)
{
	// Ten minutes away banked by an earlier return: the panel shows at the
	// start, its arrow swinging. At 3.75 s the arrow is on an x3.
	ASSERT_NO_FATAL_FAILURE(Take({"offline-dial", "", 3.75, {{"OfflineBanked", 600}}}));
	const DumpScene &scene = *shot.scene;
	const int panel = scene.Only("Canvas/OfflinePanel");
	ASSERT_TRUE(scene.At(panel).json->at("activeInHierarchy").get<bool>()) << shot.Where();
	const nlohmann::json &offline = scene.Fields(panel, "OfflineEarning");
	const int base = offline.at("OfflineEarningCoinAmount").get<int>();
	ASSERT_GT(base, 0) << shot.Where();
	const int multiplier = offline.at("AdsCoinAmount").get<int>() / base;
	ASSERT_NE(multiplier, 4) << "the shot must catch the arrow off the x4 " << shot.Where();
	const engine::Color lit = ColorOf(offline.at("SelectedSegmentColor"));
	const std::string wanted = "x" + std::to_string(multiplier);

	int litLabels = 0;
	for(int i = 0; i < 5; ++i)
	{
		const int segment = scene.Only("Canvas/OfflinePanel/Dial/Seg" + std::to_string(i));
		const nlohmann::json &text = scene.Fields(segment, "Text");
		const bool shownLit = SameColour(ColorOf(text.at("color")), lit);
		Tally gold = shot.picture->CountNear({scene.Bounds(segment, "Text"), {}, {}}, lit, 30);
		if(shownLit)
		{
			++litLabels;
			EXPECT_EQ(text.at("text").get<std::string>(), wanted) << "the lit label is not the button's multiplier";
			EXPECT_GE(gold.near, 20) << "Seg" << i << ": " << gold.Describe() << " " << shot.Where();
		}
		else
		{
			EXPECT_LE(gold.near, 2) << "Seg" << i << " (" << text.at("text") << ") is gold: " << gold.Describe() << " "
									<< shot.Where();
		}
	}
	EXPECT_EQ(litLabels, 1) << shot.Where();
}

TEST_F(ShotTest, TheSelectionLineReadsOnGreyLand)
{
	// Held over the neutral ground between the player's keep and the
	// opponent's: the line crosses the grey and the player's blue.
	ASSERT_NO_FATAL_FAILURE(Take({"drag-line", PlayButton + "3.5 down world -5.83 -13.7\n3.6 move world -4.0 -9.0\n"
		"3.7 move world -2.6 -6.5\n", 3.9, {}}));
	const DumpScene &scene = *shot.scene;
	int lines = 0;
	for(int object = 0; object < scene.Count(); ++object)
	{
		if(!scene.Drawn(object, "LineRenderer") || scene.At(object).path.find("/Line") == std::string::npos
			|| scene.At(object).path.find("Casing") != std::string::npos)
			continue;
		++lines;
		const int casing = scene.Only(scene.At(object).path + "/Casing");
		ASSERT_TRUE(scene.Drawn(casing, "LineRenderer")) << shot.Where();
		const engine::Color core = ColorOf(scene.Fields(object, "LineRenderer").at("color"));
		const engine::Color edge = ColorOf(scene.Fields(casing, "LineRenderer").at("color"));
		// Against the lightest land a side can hold and the darkest, the core
		// or the casing stands out clearly.
		for(engine::Color land : {engine::Color{.94f, .94f, .94f, 1.f}, engine::Color{.6f, .6f, .6f, 1.f},
				PaletteEntry(scene, 0).light, PaletteEntry(scene, 0).dark})
			EXPECT_GE(std::max(Contrast(core, land), Contrast(Blend(edge, land), land)), 3.) << shot.Where();
		// The line as drawn: its white core, and the dark casing beside it
		// on either land it crosses.
		const Region along{scene.Bounds(object, "LineRenderer"), {}, {}};
		Tally white = shot.picture->CountNear(along, core, 30);
		Tally dark = shot.picture->CountNear(along, engine::Color{.12f, .13f, .17f, 1.f}, 45);
		EXPECT_GE(white.near, 150) << white.Describe() << " white " << shot.Where();
		EXPECT_GE(dark.near, 60) << dark.Describe() << " of the casing along the line " << shot.Where();
	}
	EXPECT_EQ(lines, 1) << shot.Where();
}

} // namespace shots
