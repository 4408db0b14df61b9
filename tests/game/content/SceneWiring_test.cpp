// The shipped scene's wiring, read from the real content folder: what the
// fail panel keeps shown during the air support, what the shop's get
// buttons ask for, where the music plays from, which event pulses a button,
// and the opponents' colour pool of the shipped palette.
#include "game/audio/MySoundManager.h"
#include "game/audio/SoundManager.h"
#include "game/campaign/GameFinishAnim.h"
#include "game/battle/SpawnSoldier.h"
#include "game/control/Enemy.h"
#include "game/control/LevelManager.h"
#include "game/data/Palette.h"
#include "game/framework/RegisterGame.h"
#include "game/shop/Shop.h"

#include "engine/backends/headless/Harness.h"
#include "engine/content/ContentLoader.h"
#include "engine/render/Button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

const std::filesystem::path Content = std::filesystem::path(MARCH_SOURCE_DIR) / "content";

class ShippedScene : public ::testing::Test {
protected:
	ShippedScene() : loader(Content)
	{
		RegisterGameClasses();
		world.LoadScene(loader.Scene("scene.json"));
		harness.Step();
	}

	template <class T>
	std::vector<T *> All()
	{
		std::vector<T *> found;
		for(const auto &root : world.Roots())
			root->GetAllInChildren(found, true);
		return found;
	}

	engine::Harness harness;
	engine::World &world = harness.GetWorld();
	engine::ContentLoader loader;
};

std::string Names(const std::vector<const engine::GameObject *> &objects)
{
	std::string names;
	for(const engine::GameObject *object : objects)
		names += object->Name() + " ";
	return names;
}

} // namespace

// The rescue hides every child of the panel but the last four: those must
// be the aircraft that fly out and the balloons, and nothing the player
// still needs to press or read.
TEST_F(ShippedScene, TheFailPanelEndsWithTheFourThatStayDuringTheAirSupport)
{
	std::vector<GameFinishAnim *> panels = All<GameFinishAnim>();
	ASSERT_EQ(panels.size(), 1u);
	const GameFinishAnim &finish = *panels[0];
	const engine::GameObject &panel = finish.Owner();
	ASSERT_GE(panel.ChildCount(), 4u);
	std::vector<const engine::GameObject *> kept;
	for(std::size_t i = panel.ChildCount() - 4; i < panel.ChildCount(); ++i)
		kept.push_back(&panel.Child(i));
	std::set<const engine::GameObject *> flying;
	for(const auto &ref : finish.AirPort)
		flying.insert(ref.Get());
	for(const auto &ref : finish.Ballon)
		flying.insert(ref.Get());
	EXPECT_EQ(std::set<const engine::GameObject *>(kept.begin(), kept.end()), flying)
		<< "kept shown: " << Names(kept);

	for(const engine::GameObject *hidden : {finish.NoThanksBtn.Get(), &(*finish.TimerBar).Owner(), finish.CircleParent.Get(),
			world.Find("Canvas/FailPanel/RescueBtn")})
	{
		ASSERT_NE(hidden, nullptr);
		EXPECT_EQ(std::find(kept.begin(), kept.end(), hidden), kept.end()) << hidden->Name() << " must hide";
		EXPECT_EQ(hidden->Parent(), &panel) << hidden->Name() << " is one of the panel's children";
	}
}

namespace {

struct GetCase {
	const char *list;
	const char *record;
	int reward;
};

class GetButtons : public ShippedScene, public ::testing::WithParamInterface<GetCase> {};

} // namespace

// Each get button records its own item, then asks for its catalogue's video:
// in that order, or the reward would grant the item recorded before.
TEST_P(GetButtons, RecordTheirOwnItemThenAskForTheVideo)
{
	const GetCase &c = GetParam();
	std::vector<Shop *> shops = All<Shop>();
	ASSERT_EQ(shops.size(), 1u);
	const Shop &shop = *shops[0];
	const std::vector<engine::Ref<engine::GameObject>> &buttons = std::string(c.list) == "PlayerIconGetBtn"
		? shop.PlayerIconGetBtn
		: std::string(c.list) == "SoldierIconGetBtn" ? shop.SoldierIconGetBtn : shop.ColorGetBtn;
	int bound = 0;
	for(std::size_t item = 0; item < buttons.size(); ++item)
	{
		const engine::GameObject *get = buttons[item].Get();
		if(!get)
			continue; // item 0 of each catalogue is owned from the start
		SCOPED_TRACE(get->Path());
		const engine::Button &button = get->Get<engine::Button>();
		ASSERT_EQ(button.onClick.size(), 2u);
		const engine::Binding &record = button.onClick[0];
		EXPECT_EQ(record.component, "Shop");
		EXPECT_EQ(record.method, c.record);
		ASSERT_EQ(record.args.size(), 1u);
		EXPECT_EQ(std::get<int>(record.args[0]), static_cast<int>(item));
		const engine::Binding &video = button.onClick[1];
		EXPECT_EQ(video.component, "MyADManager");
		EXPECT_EQ(video.method, "ShowAdReward");
		ASSERT_EQ(video.args.size(), 1u);
		EXPECT_EQ(std::get<int>(video.args[0]), c.reward);
		++bound;
	}
	EXPECT_GT(bound, 0);
}

INSTANTIATE_TEST_SUITE_P(Catalogues, GetButtons,
	::testing::Values(GetCase{"PlayerIconGetBtn", "GetPlayerIcon", 7}, GetCase{"SoldierIconGetBtn", "GetSoldierIcon", 8},
		GetCase{"ColorGetBtn", "GetColor", 9}),
	[](const auto &test) { return std::string(test.param.record); });

// One music source: the kept player's, looped so it runs across reloads,
// and the one the settings switch mutes.
TEST_F(ShippedScene, TheSettingsSwitchMutesTheKeptMusicSource)
{
	const SoundManager &sound = SoundManager::Get();
	const MySoundManager &kept = MySoundManager::Get();
	ASSERT_NE(sound.Music.Get(), nullptr);
	EXPECT_EQ(sound.Music.Get(), kept.audioSource.Get());
	EXPECT_TRUE((*sound.Music).Loop());
	std::vector<engine::AudioSource *> sources = All<engine::AudioSource>();
	EXPECT_EQ(std::count_if(sources.begin(), sources.end(), [](const engine::AudioSource *source) { return source->Loop(); }),
		1) << "no second looping track";
}

// The pulse and its click answer the press; the action waits for the
// release. Every main-menu, shop and settings button pulses itself.
TEST_F(ShippedScene, ButtonsPulseOnThePressAndActOnTheRelease)
{
	int pulsing = 0;
	for(const engine::Button *button : All<engine::Button>())
	{
		SCOPED_TRACE(button->Owner().Path());
		for(const engine::Binding &binding : button->onClick)
			EXPECT_NE(binding.method, "ButtonAnim");
		for(const engine::Binding &binding : button->onPress)
		{
			EXPECT_EQ(binding.method, "ButtonAnim");
			ASSERT_EQ(binding.args.size(), 1u);
			EXPECT_EQ(std::get<engine::Ref<engine::GameObject>>(binding.args[0]).Get(), &button->Owner());
			++pulsing;
		}
		const std::string path = button->Owner().Path();
		const bool menu = path.starts_with("Canvas/MainMenu/") || path.starts_with("Canvas/SettingPanel/Panel/")
			|| (path.starts_with("Canvas/ShopPanel/") && button->Owner().Name() != "Get");
		const bool publisher = path.find("/Publisher/") != std::string::npos;
		if(menu && !publisher)
		{
			EXPECT_EQ(button->onPress.size(), 1u) << "a menu, shop or settings button pulses";
		}
	}
	EXPECT_GT(pulsing, 0);
}

// The shipped palette has twelve entries: the pool runs from 3 to the
// palette size less 2 (10), without the grey entry 9 that neutral areas
// wear. A level without opponents keeps its whole pool.
TEST_F(ShippedScene, TheOpponentsPoolOfTheShippedPalette)
{
	const ColorManager &colors = ColorManager::Get();
	ASSERT_EQ(colors.mapColors.size(), 12u);
	std::vector<LevelManager *> levels = All<LevelManager>();
	bool seen = false;
	for(const LevelManager *level : levels)
	{
		if(!level->Started())
			continue;
		seen = true;
		std::vector<int> pool = level->ColorIndex;
		for(const engine::Ref<engine::GameObject> &side : level->Players)
		{
			if(!(*side).TryGet<Enemy>())
				continue;
			const engine::Color drawn = (*(*side).Get<SpawnSoldier>().Map).BarColor;
			for(int entry = 0; entry < 12; ++entry)
				if(drawn == colors.mapColors[static_cast<std::size_t>(entry)].BarColor)
					pool.push_back(entry);
		}
		std::sort(pool.begin(), pool.end());
		EXPECT_EQ(pool, (std::vector<int>{3, 4, 5, 6, 7, 8, 10})) << "the free entries and the drawn ones";
	}
	EXPECT_TRUE(seen) << "the current level's controller has started";
}
