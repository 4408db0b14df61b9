// Territory colours: the light-to-dark blend and the named palette entries.
#include "engine/core/World.h"
#include "game/data/Palette.h"

#include <gtest/gtest.h>

using engine::Color;

namespace {

// Red carries the entry's index and green its role, so a wrong entry and a mixed-up role both fail
// the comparison. Shade(6, .2f) is {.6, .2, 0, 1}.
Color Shade(int i, float role)
{
	return {static_cast<float>(i) / 10.f, role, 0.f, 1.f};
}

class PaletteTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ColorManager &colors = world.CreateObject("Colors").AddComponent<ColorManager>();
		// The roles .1 to .4 are, in order, light, dark, icon and bar, as the GetColor test reads
		// them back.
		for(int i = 0; i < 10; ++i)
			colors.mapColors.push_back({Shade(i, .1f), Shade(i, .2f), Shade(i, .3f), Shade(i, .4f)});
		area.SetTag("Player");
		territory.AddComponent<engine::SpriteRenderer>();
		map = &territory.AddComponent<MapColor>();
		map->FirstColor = {0.f, 0.f, 0.f, 1.f};
		map->DarkColor = {1.f, 0.5f, 0.f, 1.f};
	}
	// Members are initialised in the order they are declared, so the world must stay above the two
	// references made from it, and the area above the territory that becomes its child.
	engine::World world;
	engine::GameObject &area = world.CreateObject("Area");
	engine::GameObject &territory = world.CreateObject("Territory", &area);
	MapColor *map = nullptr;
};

} // namespace

TEST_F(PaletteTest, DarkColorChangeBlendsFromFirstToDarkAndClamps)
{
	// At .5 each channel is halfway: red 0 to 1 gives .5, green 0 to .5 gives .25. Times 3 and -1
	// are held to 1 and 0.
	const std::pair<float, Color> cases[] = {{0.f, {0.f, 0.f, 0.f, 1.f}}, {.5f, {.5f, .25f, 0.f, 1.f}},
		{1.f, {1.f, .5f, 0.f, 1.f}}, {3.f, {1.f, .5f, 0.f, 1.f}}, {-1.f, {0.f, 0.f, 0.f, 1.f}}};
	for(const auto &[time, expected] : cases)
	{
		map->DarkColorChange(time);
		EXPECT_EQ(map->Sprite().color, expected) << "time " << time;
	}
	// The light change runs the other way, so its time 0 gives the dark colour.
	map->LightColorChange(0.f);
	EXPECT_EQ(map->Sprite().color, map->DarkColor);
}

TEST_F(PaletteTest, GetColorCopiesTheNamedEntryOrKeepsTheColours)
{
	// An entry of -1 marks a colour for which GetColor copies nothing and the territory keeps the
	// colours it had.
	const std::pair<WhichColor, int> cases[] = {{WhichColor::Blue, 0}, {WhichColor::Red, 6}, {WhichColor::Green, 3},
		{WhichColor::Orange, 4}, {WhichColor::Grey, 9}, {WhichColor::Pink, -1}, {WhichColor::Purple, -1}};
	for(const auto &[which, entry] : cases)
	{
		// Set again for each case; otherwise the last copied entry would still be there when Pink
		// and Purple check that FirstColor was kept.
		map->FirstColor = {.5f, .5f, .5f, 1.f};
		map->BarColor = {};
		map->whichColor = which;
		map->GetColor();
		Color light = entry < 0 ? Color{.5f, .5f, .5f, 1.f} : Shade(entry, .1f);
		EXPECT_EQ(map->FirstColor, light) << static_cast<int>(which);
		EXPECT_EQ(map->Sprite().color, light);
		if(entry >= 0)
		{
			EXPECT_EQ(map->DarkColor, Shade(entry, .2f));
			EXPECT_EQ(map->IconColor, Shade(entry, .3f));
			EXPECT_EQ(map->BarColor, Shade(entry, .4f));
		}
	}
}

TEST_F(PaletteTest, NeutralTerritoryTurnsGreyAndMaterialStaysWhite)
{
	area.SetTag("Empty");
	map->Sprite().materialColor = {1.f, 0.f, 0.f, 1.f};
	world.Step(0.02f);
	EXPECT_EQ(map->whichColor, WhichColor::Grey);
	EXPECT_EQ(map->Sprite().materialColor, (Color{1.f, 1.f, 1.f, 1.f}));
}
