// The gift box on the game scene's gift panel, with the real match flow
// behind it: which candidates can be drawn, the claim's arithmetic through
// the claim button and through reward index 5, and the cases where nothing
// is given.
#include "tests/game/flow/CampaignScene.h"

#include "game/ads/MyADManager.h"
#include "game/shop/GiftBox.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

using flowtest::CampaignScene;

namespace {

constexpr int Icons = 8;
// The wobble's 2 s and a frame for the reveal.
constexpr float WobbleTime = 2.05f;

/// The campaign scene with the gift box on its gift panel.
class GiftScene {
public:
	/// Candidate lists as the scene sets them on the panel.
	GiftScene(std::vector<int> players, std::vector<int> soldiers) : players(std::move(players)),
		soldiers(std::move(soldiers))
	{
	}

	/// Loads the scene; what the store holds then is what the box reads.
	void Open()
	{
		scene.Load();
		ColorManager &colors = ColorManager::Get();
		colors.PlayerIconSprite.clear();
		colors.SoldierIconSprite.clear();
		for(int i = 0; i < Icons; ++i)
		{
			colors.PlayerIconSprite.push_back("player" + std::to_string(i));
			colors.SoldierIconSprite.push_back("soldier" + std::to_string(i));
		}
		scene.world.CreateObject("MyADManager").AddComponent<MyADManager>();

		engine::GameObject &panel = scene.Object("GiftPanel");
		GiftBox &box = panel.AddComponent<GiftBox>();
		box.PlayerIconIndex2 = players;
		box.SoldierIconIndex2 = soldiers;
		box.GiftBoxAnim = &Element("GiftBoxAnim", panel, {0.f, 200.f});
		engine::GameObject &background = Element("GiftImgBg", panel, {0.f, 200.f});
		background.SetActive(false);
		box.GiftImgBg = &background;
		box.GiftItemSprite = &Element("GiftItemSprite", background, {0.f, 0.f}).Get<engine::Image>();
		engine::GameObject &claim = Element("ClaimBtn", panel, {0.f, -400.f});
		claim.Get<engine::Image>().raycastTarget = true;
		engine::Button &button = claim.AddComponent<engine::Button>();
		button.interactable = false;
		button.onClick.push_back({&panel, "GiftBox", "GetRewardIcon", {}});
		box.ClaimBtn = &button;
		scene.harness.Step();
	}

	/// Shows the panel as the flow does at a finished map, with the draw
	/// seeded, and runs the wobble.
	void Show(std::uint64_t seed, float seconds = WobbleTime)
	{
		scene.world.GetRandom().Seed(seed);
		scene.Object("GiftPanel").SetActive(true);
		scene.harness.RunFor(seconds);
	}

	/// The revealed sprite, or nullopt when nothing is shown.
	std::optional<std::string> Revealed()
	{
		engine::GameObject *background = scene.world.Find("GiftImgBg");
		if(!background || !background->ActiveInHierarchy())
			return std::nullopt;
		return scene.Object("GiftItemSprite").Get<engine::Image>().sprite;
	}

	std::string List(const std::string &key) { return scene.store.GetString(key, "(absent)"); }

	CampaignScene scene;

private:
	engine::GameObject &Element(const std::string &name, engine::GameObject &parent, engine::Vec2 at)
	{
		engine::GameObject &object = scene.world.CreateObject(name, &parent);
		auto &rect = object.AddComponent<engine::UIRect>();
		rect.anchoredPosition = at;
		rect.sizeDelta = {200.f, 100.f};
		object.AddComponent<engine::Image>().raycastTarget = false;
		return object;
	}

	std::vector<int> players;
	std::vector<int> soldiers;
};

} // namespace

TEST(GiftBox, DrawsOnlyWhatTheCandidateListsAllow)
{
	struct Case {
		const char *name;
		std::vector<int> players;
		std::vector<int> soldiers;
		std::function<void(engine::KeyValueStore &)> stored;
		/// Every sprite that may be revealed; all of them are seen over the
		/// seeds. Empty: the panel moves on without revealing anything.
		std::set<std::string> outcomes;
	};
	auto none = [](engine::KeyValueStore &) {};
	const Case cases[] = {
		{"two entries give the second", {0, 4}, {}, none, {"player4"}},
		{"neither the first nor the last of four", {0, 4, 6, 7}, {}, none, {"player4", "player6"}},
		{"one soldier candidate: a player icon instead", {0, 5}, {0}, none, {"player5"}},
		{"both kinds", {0, 2}, {0, 3, 1}, none, {"player2", "soldier3"}},
		{"one entry each", {1}, {2}, none, {}},
		{"none at all", {}, {}, none, {}},
		{"the stored list replaces the scene's after a first claim", {0, 4, 6, 7}, {},
			[](engine::KeyValueStore &store) {
				store.SetInt("FirsClaimPlayerIcon", 1);
				store.SetString("BuyingPlayerIcon", R"({"list":[0,7]})");
			},
			{"player7"}},
		{"a damaged stored list offers none of its kind", {0, 4}, {0, 3},
			[](engine::KeyValueStore &store) {
				store.SetInt("FirsClaimPlayerIcon", 1);
				store.SetString("BuyingPlayerIcon", "[0,4]");
			},
			{"soldier3"}},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		std::set<std::string> seen;
		for(std::uint64_t seed = 1; seed <= 16; ++seed)
		{
			GiftScene gift(c.players, c.soldiers);
			c.stored(gift.scene.store);
			gift.Open();
			const int map = gift.scene.Stored("LevelIndex", 0);
			const std::uint64_t loads = gift.scene.Loads();
			const std::string candidates = gift.List("BuyingPlayerIcon");
			gift.Show(seed);
			EXPECT_EQ(gift.List("BuyingPlayerIcon"), candidates) << "drawing writes nothing, a damaged entry stays";
			if(std::optional<std::string> sprite = gift.Revealed())
			{
				seen.insert(*sprite);
				EXPECT_TRUE(gift.scene.Object("ClaimBtn").Get<engine::Button>().interactable);
				EXPECT_FALSE(gift.scene.Object("GiftBoxAnim").ActiveSelf());
				EXPECT_EQ(gift.scene.Loads(), loads) << "the panel waits for the player";
			}
			else
			{
				EXPECT_GT(gift.scene.Loads(), loads) << "seed " << seed << ": nothing to give moves on at once";
				EXPECT_EQ(gift.scene.Stored("LevelIndex"), map + 1) << "on to the next map";
			}
		}
		EXPECT_EQ(seen, c.outcomes);
	}
}

TEST(GiftBox, ClaimingOwnsAndSelectsTheIconAndShortensTheCandidates)
{
	// Through the claim button and through the advertisement dispatcher's
	// index 5, which claims without a video.
	struct Claim {
		const char *name;
		std::function<void(GiftScene &)> press;
	};
	const Claim claims[] = {
		{"claim button", [](GiftScene &g) { g.scene.harness.ClickButton("ClaimBtn"); }},
		{"reward index 5", [](GiftScene &g) {
			g.scene.Object("MyADManager").Get<MyADManager>().ShowAdReward(5);
			g.scene.harness.Step();
		}},
	};
	for(const Claim &claim : claims)
	{
		SCOPED_TRACE(claim.name);
		// Find a draw of icon 6 from the stored candidates [0, 4, 6, 7].
		std::uint64_t seed = 1;
		for(;; ++seed)
		{
			ASSERT_LE(seed, 64u) << "no seed draws icon 6";
			GiftScene gift({0, 1, 2, 3}, {});
			gift.scene.store.SetInt("FirsClaimPlayerIcon", 1);
			gift.scene.store.SetString("BuyingPlayerIcon", R"({"list":[0,4,6,7]})");
			gift.scene.store.SetString("PlayerIconIndexs", R"({"list":[2]})");
			gift.Open();
			gift.Show(seed);
			if(gift.Revealed() != "player6")
				continue;

			const std::uint64_t loads = gift.scene.Loads();
			claim.press(gift);
			gift.scene.harness.Step();
			EXPECT_EQ(gift.List("PlayerIconIndexs"), R"({"list":[2,6]})");
			EXPECT_EQ(gift.scene.Stored("PlayerIcon"), 6);
			EXPECT_EQ(gift.List("BuyingPlayerIcon"), R"({"list":[0,4,7]})");
			EXPECT_EQ(gift.scene.Stored("FirsClaimPlayerIcon"), 1);
			EXPECT_FALSE(gift.scene.store.HasKey("BuyingSoldierIcon")) << "the other kind is untouched";
			EXPECT_GT(gift.scene.Loads(), loads) << "on to the next map";
			break;
		}
	}
}

TEST(GiftBox, AClaimCountsOnlyForARevealedItemAndOnlyOnce)
{
	GiftScene gift({0, 4, 5}, {});
	// The shop has unlocked icon 4 already.
	gift.scene.store.SetString("PlayerIconIndexs", R"({"list":[4]})");
	gift.Open();
	gift.Show(1, 1.f);
	ASSERT_EQ(gift.Revealed(), std::nullopt) << "still wobbling";

	engine::LogCapture log;
	MyADManager &ads = gift.scene.Object("MyADManager").Get<MyADManager>();
	ads.ShowAdReward(5);
	gift.scene.harness.Step();
	EXPECT_EQ(log.Count("before any item was revealed"), 1);
	EXPECT_FALSE(gift.scene.store.HasKey("BuyingPlayerIcon")) << "nothing was claimed";
	EXPECT_EQ(gift.List("PlayerIconIndexs"), R"({"list":[4]})");

	gift.scene.harness.RunFor(1.1f);
	ASSERT_EQ(gift.Revealed(), "player4");
	// Should the flow fail to move on, the panel stays up: a second claim
	// must not hand out the candidate that has moved into the drawn place.
	gift.scene.world.Destroy(gift.scene.Object("UIManager"));
	gift.scene.harness.Step();
	gift.scene.harness.ClickButton("ClaimBtn");
	gift.scene.harness.Step();
	ads.ShowAdReward(5);
	gift.scene.harness.Step();
	EXPECT_EQ(gift.List("PlayerIconIndexs"), R"({"list":[4]})") << "owned once";
	EXPECT_EQ(gift.scene.Stored("PlayerIcon"), 4);
	EXPECT_EQ(gift.List("BuyingPlayerIcon"), R"({"list":[0,5]})");
	EXPECT_EQ(log.Count("before any item was revealed"), 2);
}
