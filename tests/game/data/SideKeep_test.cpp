// An area's keep follows the sprite the area carries: an opponent side's
// soldier figure shows that side's keep in the area's tint, and any other
// sprite (the player's icon after a capture, a neutral hamlet) shows as it is.
#include "engine/core/World.h"
#include "game/data/SideKeep.h"

#include <gtest/gtest.h>

namespace {

class SideKeepTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		art = &area.AddComponent<engine::SpriteRenderer>();
		art->sprite = "soldier_side_2";
		art->color = {.8f, .1f, .2f, 1.f};
		engine::GameObject &holder = world.CreateObject("Keep", &area);
		keepArt = &holder.AddComponent<engine::SpriteRenderer>();
		keepArt->SetEnabled(false);
		keep = &holder.AddComponent<SideKeep>();
		keep->Figures = {"soldier_side_1", "soldier_side_2"};
		keep->Keeps = {"area_enemy", "area_enemy_2"};
	}

	engine::World world;
	engine::GameObject &area = world.CreateObject("Area");
	engine::SpriteRenderer *art = nullptr;
	engine::SpriteRenderer *keepArt = nullptr;
	SideKeep *keep = nullptr;
};

TEST_F(SideKeepTest, FollowsTheSpriteTheAreaCarries)
{
	struct Case {
		const char *sprite;
		engine::Color tint;
		const char *keepShown;
	};
	// A capture by side 1, by the player, then back to an opponent.
	for(const Case &c : {Case{"soldier_side_2", {.8f, .1f, .2f, 1.f}, "area_enemy_2"},
			Case{"soldier_side_1", {.1f, .6f, .1f, 1.f}, "area_enemy"}, Case{"area_3", {.2f, .4f, 1.f, 1.f}, nullptr},
			Case{"soldier_side_2", {.9f, .7f, 0.f, .5f}, "area_enemy_2"}})
	{
		art->sprite = c.sprite;
		art->color = c.tint;
		world.Step(.02f);
		EXPECT_EQ(art->sprite, c.sprite) << "the area keeps its sprite: its waves wear it";
		if(c.keepShown)
		{
			EXPECT_TRUE(keepArt->Enabled()) << c.sprite;
			EXPECT_FALSE(art->Enabled()) << c.sprite << ": the figure is not drawn at the area's size";
			EXPECT_EQ(keepArt->sprite, c.keepShown) << c.sprite;
			EXPECT_EQ(keepArt->color, c.tint) << c.sprite;
		}
		else
		{
			EXPECT_FALSE(keepArt->Enabled()) << c.sprite;
			EXPECT_TRUE(art->Enabled()) << c.sprite;
		}
	}
}

TEST_F(SideKeepTest, AFigureWithoutItsKeepIsNoFigure)
{
	keep->Keeps.pop_back();
	EXPECT_EQ(keep->KeepOf("soldier_side_2"), nullptr);
	ASSERT_NE(keep->KeepOf("soldier_side_1"), nullptr);
	EXPECT_EQ(*keep->KeepOf("soldier_side_1"), "area_enemy");
	world.Step(.02f);
	EXPECT_TRUE(art->Enabled()) << "the area shows its own sprite rather than nothing";
}

} // namespace
