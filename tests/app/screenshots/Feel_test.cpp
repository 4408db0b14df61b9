// The match's feedback on the real window: a capture's flash in the
// player's colour and its end, and the win panel's entrance (coins flying
// into the amount as it counts) and rest (the earned stars in gold).
#include "Checks.h"

#include <cmath>
#include <iostream>
#include <vector>

namespace shots {

namespace {

// Level 1 with sixty start units: press play, and once the camera is down
// send the whole garrison at the opponent's area, which falls at about
// 8.38 s; the win panel opens at about 10.05 s.
constexpr const char *SendAll = "0.5 click Canvas/MainMenu/BottomPanel/PlayBtn\n"
								"3.5 down world -5.83 -13.7\n"
								"3.6 move world -2.13 -2.66\n"
								"3.7 up world -2.13 -2.66\n";
const std::map<std::string, int> SixtyUnits{{"SUCount", 60}};
const std::string TakenArea = "Maps/Map00/Level0/Opponent1";
const std::string Burst = "MatchFeel/Effect0";

std::string PlayButton()
{
	return "0.5 click Canvas/MainMenu/BottomPanel/PlayBtn\n";
}

// The gold of the coin and star art.
constexpr engine::Color Gold{1.f, 201.f / 255.f, 60.f / 255.f, 1.f};

const nlohmann::json &FieldsOf(const DumpScene &scene, const std::string &path, const char *type)
{
	return scene.Fields(scene.Only(path), type);
}

// The rays of a burst at rest scale reach from 0.69 to 0.95 of its half
// size; the upper half of that ring, where the wave's soldiers do not come
// from, beside the art of the area and its label.
Region UpperRays(const DumpScene &scene, engine::Vec2 centre, float halfSize)
{
	const float pixels = scene.PixelsPerUnit();
	const engine::Vec2 middle = scene.WorldToPixels(centre);
	const float inner = .69f * halfSize * pixels;
	const float outer = .95f * halfSize * pixels;
	Region region;
	region.box = {{middle.x - outer, middle.y - outer}, {middle.x + outer, middle.y}};
	region.inside = [middle, inner, outer](engine::Vec2 at) {
		const float distance = (at - middle).Length();
		return distance >= inner && distance <= outer;
	};
	return region;
}

} // namespace

TEST_F(ShotTest, ACaptureFlashesInThePlayersColourAndTheFlashIsGoneHalfASecondLater)
{
	ASSERT_NO_FATAL_FAILURE(Take({"capture-flash", SendAll, 8.5, SixtyUnits}));
	const DumpScene &flash = *shot.scene;
	ASSERT_EQ(FieldsOf(flash, TakenArea, "SpawnSoldier").at("PlayerIndex").get<int>(), 0)
		<< "the player has taken the area " << shot.Where();
	const int burst = flash.Only(Burst);
	ASSERT_TRUE(flash.Drawn(burst, "SpriteRenderer")) << shot.Where();
	const nlohmann::json &art = flash.Fields(burst, "SpriteRenderer");
	EXPECT_EQ(art.at("sprite").get<std::string>(), "burst");
	const PlayerColours player = PaletteEntry(flash, 0);
	engine::Color colour = ColorOf(art.at("color"));
	EXPECT_TRUE(SameColour({colour.r, colour.g, colour.b, 1.f}, player.icon)) << "the new owner's colour";
	EXPECT_GT(colour.a, .8f) << "a tenth of a second into its fade " << shot.Where();
	const engine::Vec2 centre = Vec2Of(flash.At(flash.Only(TakenArea)).json->at("position"));
	EXPECT_LT((Vec2Of(flash.At(burst).json->at("position")) - centre).Length(), 1e-3f);

	const float halfSize = art.at("size").at(0).get<float>() / 2.f;
	const Region rays = UpperRays(flash, centre, halfSize);
	const Tally lit = shot.picture->CountNear(rays, player.icon, Tolerance);
	// Three of the eight rays point up: about a seventh of the ring's upper
	// half at this moment, none of it once the burst is over.
	EXPECT_GE(lit.Share(), .08) << lit.Describe() << " of the upper rays in the player's colour " << shot.Where();

	ASSERT_NO_FATAL_FAILURE(Take({"capture-after", SendAll, 9.1, SixtyUnits}));
	const DumpScene &after = *shot.scene;
	// By now the taken land wears the player's own shades, which lie within
	// the tolerance of the burst's colour: the renderer, not the pixels,
	// says the burst is over.
	EXPECT_FALSE(after.Drawn(after.Only(Burst), "SpriteRenderer")) << "the burst is over " << shot.Where();
}

TEST_F(ShotTest, TheWinPanelFliesCoinsIntoTheAmountWhileItCountsAndThenRestsWithTheStarsEarned)
{
	ASSERT_NO_FATAL_FAILURE(Take({"win-panel-coins", SendAll, 10.6, SixtyUnits}));
	const DumpScene &entrance = *shot.scene;
	ASSERT_TRUE(entrance.Drawn(entrance.Only("Canvas/YouWon/Title"), "Text")) << shot.Where();
	const std::string counting
		= FieldsOf(entrance, "Canvas/YouWon/LevelEarnCoinAmountTMP", "Text").at("text").get<std::string>();
	ASSERT_EQ(counting.rfind('+', 0), 0u) << counting;
	const int shown = std::stoi(counting.substr(1));
	EXPECT_GT(shown, 0) << "counting " << shot.Where();
	EXPECT_LT(shown, 200) << "still counting " << shot.Where();

	const engine::Rect stack = entrance.Bounds(entrance.Only("Canvas/YouWon/CoinStack"), "Image");
	const engine::Rect amount = entrance.Bounds(entrance.Only("Canvas/YouWon/LevelEarnCoinAmountTMP"), "Text");
	int flying = 0;
	for(int coin : entrance.Under("Canvas/FlyingCoins"))
	{
		if(!entrance.Drawn(coin, "Image"))
			continue;
		++flying;
		const engine::Vec2 at = entrance.Bounds(coin, "Image").Center();
		// Between the stack and the amount, give or take the arc and the fan.
		EXPECT_GT(at.y, stack.min.y - stack.Height()) << entrance.At(coin).path << " " << shot.Where();
		EXPECT_LT(at.y, amount.max.y) << entrance.At(coin).path << " " << shot.Where();
		EXPECT_LT(std::abs(at.x - stack.Center().x), stack.Width()) << entrance.At(coin).path << " " << shot.Where();
		Tally gold = shot.picture->CountNear({entrance.Bounds(coin, "Image"), {}, {}}, Gold, Tolerance);
		EXPECT_GE(gold.Share(), .05) << gold.Describe() << " of " << entrance.At(coin).path << " " << shot.Where();
	}
	EXPECT_GE(flying, 4) << shot.Where();

	ASSERT_NO_FATAL_FAILURE(Take({"win-panel-rest", SendAll, 12., SixtyUnits}));
	const DumpScene &rest = *shot.scene;
	EXPECT_EQ(FieldsOf(rest, "Canvas/YouWon/LevelEarnCoinAmountTMP", "Text").at("text").get<std::string>(), "+200");
	EXPECT_EQ(FieldsOf(rest, "MatchFeel", "MatchFeel").at("AreasLost").get<int>(), 0);
	for(int coin : rest.Under("Canvas/FlyingCoins"))
		EXPECT_FALSE(rest.Drawn(coin, "Image")) << rest.At(coin).path << " " << shot.Where();
	// Nothing lost: all three stars in gold, untinted (the art's deep gold is
	// its rim, about a thirteenth of its square; a dimmed star has none).
	for(const char *path : {"Canvas/YouWon/Star0", "Canvas/YouWon/Star1", "Canvas/YouWon/Star2"})
	{
		const int star = rest.Only(path);
		EXPECT_EQ(ColorOf(rest.Fields(star, "Image").at("color")), (engine::Color{})) << path;
		Tally gold = shot.picture->CountNear({rest.Bounds(star, "Image"), {}, {}}, Gold, Tolerance);
		EXPECT_GE(gold.Share(), .05) << gold.Describe() << " of " << path << " " << shot.Where();
	}
}

TEST_F(ShotTest, ARivalTakenOutWhileAnotherFightsGetsABannerInItsColour)
{
	// Level 3 has two rivals. Sixty start units sent at the near one (18
	// soldiers) take its only area just before 6 s; the banner stays 1.6 s.
	const std::string script = PlayButton() + "3.5 down world 0.24 3.51\n"
											  "3.6 move world -3.55 3.12\n"
											  "3.7 up world -3.55 3.12\n";
	ASSERT_NO_FATAL_FAILURE(Take({"rival-banner", script, 6.8,
		{{"SUCount", 60}, {"AllLevels", 3}, {"LevelIndex", 0}, {"MapIndex", 2}}}));
	const DumpScene &scene = *shot.scene;
	ASSERT_EQ(FieldsOf(scene, "Maps/Map00/Level2/Opponent1", "SpawnSoldier").at("PlayerIndex").get<int>(), 0)
		<< shot.Where();
	ASSERT_EQ(FieldsOf(scene, "Maps/Map00/Level2/Opponent2", "SpawnSoldier").at("PlayerIndex").get<int>(), 2)
		<< "the other rival still fights " << shot.Where();
	const int label = scene.Only("Canvas/InGamePanel/RivalBanner/Label");
	ASSERT_TRUE(scene.Drawn(label, "Text")) << shot.Where();
	EXPECT_EQ(scene.Fields(label, "Text").at("text").get<std::string>(), "RIVAL DEFEATED!");
	// The rival's own bar colour (its bar is the second, in side order), on
	// the banner's dark band.
	std::vector<int> bars;
	for(int object : scene.Under("Canvas/InGamePanel/TopBar/TotalSoldierBar"))
		if(scene.Component(object, "Image"))
			bars.push_back(object);
	ASSERT_EQ(bars.size(), 3u) << shot.Where();
	const engine::Color rival = ColorOf(scene.Fields(bars[1], "Image").at("color"));
	const engine::Color written = ColorOf(scene.Fields(label, "Text").at("color"));
	EXPECT_TRUE(SameColour({written.r, written.g, written.b, 1.f}, rival)) << shot.Where();
	EXPECT_TRUE(LabelDrawn(shot, label));
	EXPECT_TRUE(ShowsColour(shot, scene.Only("Canvas/InGamePanel/RivalBanner"), "Image", .5, Over::Counted));
}

} // namespace shots
