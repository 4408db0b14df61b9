// Every level of the campaign set up for real: the scene loaded at that
// level from the profile, the menu's wait, the play control and a few
// seconds of the match. The level must start without a single warning, its
// opponents' discovery must have settled during the menu (a growing circle
// is also a pointer circle and catches presses meant for its neighbours),
// every side must get its bar and every opponent a colour of its own.
#include "game/campaign/GameManager.h"
#include "game/control/Enemy.h"
#include "game/control/FindTargetEnemy.h"
#include "game/control/LevelManager.h"
#include "game/battle/SpawnSoldier.h"
#include "game/flow/UIManager.h"
#include "game/framework/RegisterGame.h"

#include "engine/backends/headless/Harness.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>

namespace {

const std::filesystem::path Content = std::filesystem::path(MARCH_SOURCE_DIR) / "content";

TEST(Campaign, EveryLevelStartsCleanly)
{
	RegisterGameClasses();
	engine::Harness::Settings settings;
	settings.frameTime = 1.f / 30.f;
	engine::Harness harness(settings);
	engine::World &world = harness.GetWorld();
	engine::ContentLoader loader(Content);
	world.LoadScene(loader.Scene("scene.json"));
	harness.Step();
	const int maps = GameManager::Get().MapCount();
	std::vector<int> levels;
	for(int m = 0; m < maps; ++m)
		levels.push_back(GameManager::Get().maps[static_cast<std::size_t>(m)].LevelCount());

	int number = 1;
	for(int m = 0; m < maps; ++m)
		for(int l = 0; l < levels[static_cast<std::size_t>(m)]; ++l, ++number)
		{
			SCOPED_TRACE("map " + std::to_string(m) + ", level " + std::to_string(l));
			engine::LogCapture log;
			harness.Store().DeleteAll();
			harness.Store().SetInt("LevelIndex", m);
			harness.Store().SetInt("MapIndex", l);
			harness.Store().SetInt("AllLevels", number);
			world.LoadScene(loader.Scene("scene.json"));
			harness.RunFor(1.5f);

			LevelManager &level = GameManager::Get().CurrentLevel();
			for(const auto &entry : level.Players)
			{
				const auto *discovery = entry->TryGet<FindTargetEnemy>();
				ASSERT_NE(discovery, nullptr) << entry->Name();
				EXPECT_EQ(discovery->circleCollider->Radius(), discovery->FirstColliderRadius)
					<< entry->Name() << " is still discovering after the menu's wait";
			}

			harness.ClickButton("PlayBtn");
			ASSERT_TRUE(harness.RunUntil([] { return UIManager::Get().IsGameStart; }, 90)) << "the match never started";
			harness.RunFor(2.f);

			UIManager &ui = UIManager::Get();
			EXPECT_EQ(ui.BarSlider.size(), level.Players.size());
			std::set<std::tuple<float, float, float>> colours;
			for(const auto &entry : level.Players)
				if(entry->TryGet<Enemy>())
				{
					const engine::Color bar = (*entry->Get<SpawnSoldier>().Map).BarColor;
					colours.insert({bar.r, bar.g, bar.b});
				}
			EXPECT_EQ(colours.size(), level.Players.size() - 1) << "opponents share a colour";
			for(const auto &line : log.Lines())
				if(line.level >= spdlog::level::warn)
					ADD_FAILURE() << line.text;
		}
}

} // namespace
