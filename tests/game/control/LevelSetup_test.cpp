// A level's set-up: opponent colours drawn from the pool, the sides
// registered with the match monitor in Players order, the tutorial finger,
// production and timers at match start, and the menu's two refreshes.
#include "tests/game/fixtures/BattleScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using fixture::BattleScene;

namespace {

/// The palette entry whose colours an opponent area now carries, or -1.
int EntryOf(const SpawnSoldier &area)
{
	const MapColor &map = *area.Map;
	for(int i = 0; i < BattleScene::PaletteSize; ++i)
	{
		MapColors entry = fixture::PaletteEntry(i);
		// All four colours must agree, so an area caught half repainted matches nothing.
		// PaletteEntry gives LightColor where the map holds FirstColor: the two names stand for
		// the same colour.
		if(map.FirstColor == entry.LightColor && map.DarkColor == entry.DarkColor && map.IconColor == entry.IconColor
			&& map.BarColor == entry.BarColor)
			return i;
	}
	return -1;
}

// Indexed by opponent number, so a test can place at most six opponents from it.
const char *const Tags[] = {"Red", "Blue", "Green", "Pink", "Teal", "Gold"};

} // namespace

TEST(LevelSetup, OpponentsDrawDistinctEntriesFromThreeToEight)
{
	// Holds each seed's entries in opponent order, not sorted: 3,4,5,6,7,8 and 4,3,5,6,7,8 count
	// as two draws, though both use the whole pool.
	std::set<std::vector<int>> draws;
	for(std::uint64_t seed = 1; seed <= 5; ++seed)
	{
		BattleScene scene(fixture::Settings(1.f / 60.f, seed));
		std::vector<SpawnSoldier *> opponents;
		scene.Load([&] {
			scene.Player("P", {0.f, -8.f}, 5);
			// Spreads the six areas evenly across the field, from x = -4 to -4 + 1.6 * 5 = 4.
			for(int i = 0; i < 6; ++i)
				opponents.push_back(&scene.Opponent(Tags[i], {-4.f + 1.6f * static_cast<float>(i), 6.f}, Tags[i], i + 1,
					10, false));
		});
		// With as many opponents as colours the player's own choice stays in
		// the pool: every opponent still gets a colour.
		scene.harness.Store().SetInt("PlayerColor", 5);
		// The draw happens while the scene settles, so the player's colour has to be in the store
		// before this.
		scene.Settle();

		std::vector<int> entries;
		for(const SpawnSoldier *area : opponents)
		{
			int entry = EntryOf(*area);
			entries.push_back(entry);
			const MapColors colours = fixture::PaletteEntry(entry);
			EXPECT_EQ(area->Owner().Get<engine::SpriteRenderer>().color, colours.IconColor);
			EXPECT_EQ((*area->Map).Sprite().color, colours.LightColor);
		}
		// Sorts a copy, because the loop below still needs the entries in opponent order to
		// compare them with the level's lists.
		std::vector<int> sorted = entries;
		std::sort(sorted.begin(), sorted.end());
		EXPECT_EQ(sorted, (std::vector<int>{3, 4, 5, 6, 7, 8})) << "six opponents use the whole pool, once each";
		const LevelManager &level = *scene.level;
		// A drawn colour leaves the pool, and six draws from six colours leave nothing.
		EXPECT_TRUE(level.ColorIndex.empty());
		// Stops the test here on a wrong size, since the loop below indexes the list up to 5.
		ASSERT_EQ(level.managerMapColor.size(), 6u);
		for(std::size_t i = 0; i < entries.size(); ++i)
		{
			EXPECT_EQ(level.managerMapColor[i], fixture::PaletteEntry(entries[i]).BarColor) << "in drawing order";
			EXPECT_EQ(level.SelectedColor[i], level.managerMapColor[i]);
		}
		draws.insert(entries);
	}
	EXPECT_GT(draws.size(), 1u) << "the draw follows the seed";
}

TEST(LevelSetup, NoOpponentWearsThePlayersColour)
{
	// Five opponents and a pool of six: the player's colour is the one left
	// over on every seed, whichever pool colour the player wears.
	for(int colour : {3, 5, 8})
		for(std::uint64_t seed = 1; seed <= 6; ++seed)
		{
			BattleScene scene(fixture::Settings(1.f / 60.f, seed));
			std::vector<SpawnSoldier *> opponents;
			scene.Load([&] {
				scene.Player("P", {0.f, -8.f}, 5);
				for(int i = 0; i < 5; ++i)
					opponents.push_back(&scene.Opponent(Tags[i], {-4.f + 2.f * static_cast<float>(i), 6.f}, Tags[i],
						i + 1, 10, false));
			});
			scene.harness.Store().SetInt("PlayerColor", colour);
			scene.Settle();
			// A set drops duplicates, so five members means five different colours. With the
			// player on 5, the opponents should share out 3, 4, 6, 7 and 8.
			std::set<int> entries;
			for(const SpawnSoldier *area : opponents)
				entries.insert(EntryOf(*area));
			EXPECT_EQ(entries.size(), 5u) << "colour " << colour << " seed " << seed;
			EXPECT_EQ(entries.count(colour), 0u) << "colour " << colour << " seed " << seed;
			// An area that matches no palette entry would add -1, which still counts as a distinct
			// member and could hide behind the size check.
			EXPECT_EQ(entries.count(-1), 0u) << "colour " << colour << " seed " << seed;
		}
}

TEST(LevelSetup, AColourBoughtInTheShopSendsItsWearerToAnother)
{
	for(std::uint64_t seed = 1; seed <= 4; ++seed)
	{
		BattleScene scene(fixture::Settings(1.f / 60.f, seed));
		SpawnSoldier *red = nullptr;
		SpawnSoldier *blue = nullptr;
		scene.Load([&] {
			scene.Player("P", {0.f, -8.f}, 5);
			red = &scene.Opponent("R", {-3.f, 6.f}, "Red", 1, 10, false);
			blue = &scene.Opponent("B", {3.f, 6.f}, "Blue", 2, 10, false);
		});
		// Entry 0 lies outside the opponents' pool of 3 to 8, so the first draw has all six
		// colours to choose from.
		scene.harness.Store().SetInt("PlayerColor", 0);
		scene.Settle();
		const int worn = EntryOf(*red);
		const int kept = EntryOf(*blue);
		// Has to hold before going on: this value is stored below as the player's colour, and -1
		// is no palette entry.
		ASSERT_GE(worn, 3) << "seed " << seed;

		// The player takes red's colour, then goes back to blue: red moves
		// off it once, blue never moves.
		scene.harness.Store().SetInt("PlayerColor", worn);
		(*scene.level).MyPlayerIconAndColorChange();
		// Read with no frame run in between, so the refresh itself must do the repainting. Two of
		// the six pool colours are worn, which leaves four to move to.
		const int moved = EntryOf(*red);
		EXPECT_NE(moved, worn) << "seed " << seed;
		EXPECT_NE(moved, kept) << "seed " << seed;
		// Also rules out -1, an area left with a mix of two entries' colours.
		EXPECT_GE(moved, 3) << "seed " << seed;
		EXPECT_EQ(red->Owner().Get<engine::SpriteRenderer>().color, fixture::PaletteEntry(moved).IconColor);
		EXPECT_EQ(EntryOf(*blue), kept) << "seed " << seed;

		// Frees red's first colour again. Red must stay on its new one rather than return.
		scene.harness.Store().SetInt("PlayerColor", 0);
		(*scene.level).MyPlayerIconAndColorChange();
		EXPECT_EQ(EntryOf(*red), moved) << "seed " << seed;
		EXPECT_EQ(EntryOf(*blue), kept) << "seed " << seed;
	}
}

TEST(LevelSetup, MatchStartRegistersTheSidesInPlayersOrder)
{
	BattleScene scene;
	SpawnSoldier *player = nullptr;
	SpawnSoldier *red = nullptr;
	SpawnSoldier *blue = nullptr;
	engine::GameObject *decoration = nullptr;
	scene.Load([&] {
		player = &scene.Player("P", {0.f, -7.f}, 5);
		red = &scene.Opponent("R", {-3.f, 6.f}, "Red", 1, 10, false);
		// An entry without an area is skipped.
		decoration = &scene.world.CreateObject("Tree", &(*scene.level).Owner());
		(*scene.level).Players.emplace_back(*decoration);
		// Added after the decoration, so the skipped entry falls between two sides. If it took up
		// a slot, blue would not be third in the lists below.
		blue = &scene.Opponent("B", {3.f, 6.f}, "Blue", 2, 10, false);
	});
	scene.harness.Store().SetInt("PlayerColor", 1);
	scene.Settle();
	// Set after settling, because the first player area takes its starting count from the profile
	// when it starts, which would overwrite a 5 set earlier. It must also come before the match
	// start, which reads the counts.
	BattleScene::SetGarrison(*player, 5);
	scene.StartMatch();

	const UIManager &ui = *scene.ui;
	EXPECT_EQ(ui.PlayerCount, (std::vector<int>{1, 1, 1}));
	EXPECT_EQ(ui.PlayerDie, (std::vector<int>{1, 1, 1}));
	// The opponents' counts are read from the areas instead of assumed to be the 10 they were
	// placed with.
	EXPECT_EQ(ui.PlayersoldierCount, (std::vector<int>{5, red->SoldierCount, blue->SoldierCount}));
	EXPECT_EQ(ui.totalSoldierCount, 5 + red->SoldierCount + blue->SoldierCount);
	ASSERT_EQ(ui.SoldierAreas.size(), 3u);
	EXPECT_EQ(ui.SoldierAreas[0].Get(), player);
	EXPECT_EQ(ui.SoldierAreas[1].Get(), red);
	EXPECT_EQ(ui.SoldierAreas[2].Get(), blue);
	const std::vector<engine::Color> bars{fixture::PaletteEntry(1).BarColor, (*red->Map).BarColor, (*blue->Map).BarColor};
	EXPECT_EQ(ui.PlayerColor, bars) << "the player's bar first, in the player's bar colour";
	ASSERT_EQ(ui.BarSlider.size(), 3u);
	for(std::size_t i = 0; i < bars.size(); ++i)
		EXPECT_EQ((*ui.BarSlider[i]).color, bars[i]) << "bar " << i;
	// The level's own list holds the opponents alone, so its index runs one behind the monitor's:
	// MapColor[0] is bar 1, red.
	EXPECT_EQ((*scene.level).MapColor, (std::vector<engine::Color>{bars[1], bars[2]}));

	EXPECT_TRUE(player->enumerator.Running());
	EXPECT_TRUE(red->enumerator.Running());
	EXPECT_TRUE(red->AttackEnumator.Running()) << "opponents' timers start with production";
	EXPECT_FALSE(player->AttackEnumator.Running());
	EXPECT_EQ((*player->Map).FirstColor, fixture::PaletteEntry(1).LightColor) << "repainted as the player's";
}

TEST(LevelSetup, ALessonLevelsMatchStartShowsTheFingerFromTheStartingAreaAndLaterOnesNone)
{
	BattleScene scene;
	// Covers both sides of the boundary: levels 1 and 2 show the finger, while 3, 7 and 100 do
	// not.
	for(int level : {1, 2, 3, 7, 100})
	{
		// A new scene for each level, as the game reloads between them.
		scene.harness.Store().SetInt("AllLevels", level);
		SpawnSoldier *player = nullptr;
		EmptyArea *target = nullptr;
		scene.Load([&] {
			player = &scene.Player("P", {-2.f, -6.f}, 5);
			scene.Opponent("R", {0.f, 6.f}, "Red", 1, 10, false);
			target = &scene.Neutral("N", {3.f, 0.f});
			(*scene.level).TargetEmptyMap = &target->Owner();
		});
		scene.Settle();
		scene.StartMatch();
		const UIAnimation &animation = *scene.animation;
		// Pins the boundary the branch below relies on. With another value, the loop would check
		// different levels without saying so.
		ASSERT_EQ(animation.LessonLevels, 2);
		if(level > animation.LessonLevels)
		{
			EXPECT_EQ(animation._finger.Get(), nullptr) << "level " << level;
			// Looks under the parent too, so a finger created but not kept in _finger would still
			// be noticed.
			EXPECT_EQ(scene.animation->FingerParent->ChildCount(), 0u) << "level " << level;
			continue;
		}
		ASSERT_NE(animation._finger.Get(), nullptr) << "level " << level;
		const engine::Camera &camera = *scene.camera;
		// Both ends of the finger's path are screen points, projected through the scene's camera
		// from the areas' world positions.
		EXPECT_EQ(animation.ScreenPos, engine::Vec3(camera.WorldToScreen(engine::Harness::Pos(player->Owner()))));
		EXPECT_EQ(animation.targetpos, engine::Vec3(camera.WorldToScreen(engine::Harness::Pos(target->Owner()))));
	}
}

TEST(LevelSetup, TheShopRefreshRepaintsOnlyTheFirstEntry)
{
	BattleScene scene;
	SpawnSoldier *first = nullptr;
	SpawnSoldier *other = nullptr;
	SpawnSoldier *red = nullptr;
	scene.Load([&] {
		first = &scene.Player("P", {-3.f, -6.f}, 5);
		red = &scene.Opponent("R", {0.f, 6.f}, "Red", 1, 10, false);
		other = &scene.Player("Q", {3.f, -6.f}, 5, false);
	});
	// Start paints the player's areas after a delay of 0.2 s. Colours recorded before that would
	// differ later through the delayed paint, not the refresh.
	scene.harness.RunFor(.3f);
	const engine::Color otherBefore = (*other->Map).FirstColor;
	const engine::Color redBefore = (*red->Map).FirstColor;

	// A colour no opponent can wear: one that an opponent wears moves it
	// (AColourBoughtInTheShopSendsItsWearerToAnother).
	scene.harness.Store().SetInt("PlayerColor", 2);
	scene.harness.Store().SetInt("PlayerIcon", 2);
	(*scene.level).MyPlayerIconAndColorChange();
	EXPECT_EQ((*first->Map).FirstColor, fixture::PaletteEntry(2).LightColor);
	EXPECT_EQ(first->Owner().Get<engine::SpriteRenderer>().sprite, "player2");
	EXPECT_EQ((*other->Map).FirstColor, otherBefore);
	// Still the icon from the start, as the profile held no PlayerIcon then. The stored 2 reaches
	// the first area alone.
	EXPECT_EQ(other->Owner().Get<engine::SpriteRenderer>().sprite, "player0");
	EXPECT_EQ((*red->Map).FirstColor, redBefore);
}
