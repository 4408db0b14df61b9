// The real game scene from a fresh profile: the first level played through
// the real input path, from the play control to the next level.
#include "game/campaign/GameManager.h"
#include "game/control/LevelManager.h"
#include "game/flow/UIManager.h"
#include "game/framework/RegisterGame.h"

#include "engine/backends/headless/Harness.h"
#include "engine/content/ContentLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Plays the first level in the headless harness with button clicks and one drag, then checks that
// leaving the win screen reloads the scene and stores the progress.
const std::filesystem::path Content = std::filesystem::path(MARCH_SOURCE_DIR) / "content";

TEST(GameScene, FreshProfileWinsTheFirstLevelAndMovesOn)
{
	RegisterGameClasses();
	engine::Harness harness;
	engine::World &world = harness.GetWorld();
	engine::ContentLoader loader(Content);
	world.LoadScene(loader.Scene("scene.json"));
	harness.RunFor(1.f);

	harness.ClickButton("PlayBtn");
	ASSERT_TRUE(harness.RunUntil([] { return UIManager::Get().IsGameStart; }, 180)) << "the match never started";
	LevelManager &level = GameManager::Get().CurrentLevel();
	// The indexing below needs both sides: place 0 is the player, place 1 the opponent.
	ASSERT_EQ(level.Players.size(), 2u);
	engine::GameObject &player = *level.Players[0];
	engine::GameObject &opponent = *level.Players[1];

	harness.Drag({engine::Harness::Pos(player), engine::Harness::Pos(opponent)});
	ASSERT_TRUE(harness.RunUntil([&] {
		engine::GameObject *next = world.Find("NoThanks_Btn");
		return next && next->ActiveInHierarchy();
	}, 60 * 30)) << "the first level was not won";

	// Taken before the click, so the comparison shows that the click itself caused a load.
	std::uint64_t loads = world.LoadCount();
	harness.ClickButton("NoThanks_Btn");
	EXPECT_GT(world.LoadCount(), loads);
	// The default of -1 keeps an unwritten key from passing. AllLevels counts from 1 and MapIndex
	// from 0, so the second level is 2 and 1.
	EXPECT_EQ(harness.Store().GetInt("TotalCoin", -1), 200);
	EXPECT_EQ(harness.Store().GetInt("AllLevels", -1), 2);
	EXPECT_EQ(harness.Store().GetInt("MapIndex", -1), 1);
}

} // namespace
