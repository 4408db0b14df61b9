// The shop through its real buttons and the advertisement's call-back: a
// fresh profile, an unlock by advertisement, re-opening on stored lists
// (damaged ones included), the rewards' edge cases, and the preview's
// marching soldiers with the shades of both grounds.
#include "ShopScene.h"

#include "engine/core/Log.h"
#include "engine/platform/services/RecordingBridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using shoptest::Dark;
using shoptest::Shade;
using shoptest::ShopScene;
using ::testing::ElementsAre;

namespace {

// One row of the shop as the loops below walk it: the kind gives the object path through
// ShopScene::Item, the key is where the store keeps the chosen item.
struct Catalogue {
	const char *kind;
	int items;
	const char *selectedKey;
};

// The order Player, Soldier, Colour matters: the re-opening test indexes its owned lists with the
// same k as this table.
const Catalogue Catalogues[] = {{"Player", ShopScene::PlayerIcons, "PlayerIcon"},
	{"Soldier", ShopScene::SoldierIcons, "SoldierIcon"}, {"Colour", ShopScene::Colours, "PlayerColor"}};

bool Contains(const std::vector<int> &list, int item)
{
	return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

TEST(Shop, FreshProfileOwnsNothingAndShowsTheFirstItemOfEachCatalogue)
{
	ShopScene scene;
	scene.Open();

	EXPECT_EQ(scene.Object("CoinAmountTMP").Get<engine::Text>().text, "0");
	for(const char *key : {"PlayerIconIndexs", "SoldierIconIndexs", "ColorIconIndexs"})
		EXPECT_FALSE(scene.store.HasKey(key)) << key << ": reading an absent list writes nothing";
	for(const Catalogue &catalogue : Catalogues)
	{
		SCOPED_TRACE(catalogue.kind);
		// The default of -1 tells a stored 0 from an absent key, so this proves that opening the
		// shop writes the first choice, while the owned lists above stay absent.
		EXPECT_EQ(scene.store.GetInt(catalogue.selectedKey, -1), 0);
		for(int item = 0; item < catalogue.items; ++item)
		{
			EXPECT_EQ(scene.Selected(catalogue.kind, item), item == 0) << "item " << item;
			// Item 0 has no "Get" child, and looking one up would fail the scene's Require. The &&
			// stops before GetShown for item 0, where both sides are then false; from item 1 on
			// the button must be there.
			EXPECT_EQ(item > 0 && scene.GetShown(catalogue.kind, item), item > 0) << "item " << item << " is locked";
		}
	}
	EXPECT_EQ(scene.Picture("Preview Icon 0").sprite, "player0");
	EXPECT_EQ(scene.Picture("Preview Icon 1").color, Dark(0));
	EXPECT_EQ(scene.Picture("Preview Soldier 4").sprite, "soldier0");
	EXPECT_EQ(scene.Picture("Preview Soldier 4").color, Dark(0));
	EXPECT_EQ(scene.Picture("Ground 1").color, Shade(0, 3));
}

TEST(Shop, SoldierIconThreeIsUnlockedByTheAdvertisementsCallBack)
{
	ShopScene scene;
	scene.harness.Bridge().AddMethod("RewardSoldierIcon");
	scene.Open();
	// The soldier items sit on a panel that starts inactive, so their tab has to be opened before
	// a button on it can be clicked.
	scene.harness.ClickButton("Canvas/ShopPanel/Tab 1");
	// This click runs two bindings in turn: GetSoldierIcon(3) notes the item, then
	// ShowAdReward(8), 7 plus tab 1, asks for the video. The call-back below carries no item
	// number, so the noted one decides what is unlocked.
	scene.harness.ClickButton(ShopScene::Item("Soldier", 3) + "/Get");

	// ElementsAre also demands that this is the only call: one press asks for one video.
	EXPECT_THAT(scene.harness.Bridge().Calls(), ElementsAre(engine::BridgeCall{"RewardSoldierIcon", false, "", "", "", true}));
	EXPECT_FALSE(scene.store.HasKey("SoldierIconIndexs")) << "nothing is unlocked before the video has been watched";
	EXPECT_TRUE(scene.GetShown("Soldier", 3));

	scene.harness.PostNative("MyADManager", "RewardSoldierIcon", "");
	scene.harness.Step();
	EXPECT_EQ(scene.store.GetString("SoldierIconIndexs", ""), R"({"list":[3]})");
	for(int item = 1; item < ShopScene::SoldierIcons; ++item)
		EXPECT_EQ(scene.GetShown("Soldier", item), item != 3) << "item " << item;
	EXPECT_EQ(scene.store.GetInt("SoldierIcon", -1), 3);
	EXPECT_TRUE(scene.Selected("Soldier", 3));
	EXPECT_FALSE(scene.Selected("Soldier", 0));
	for(int s = 0; s < ShopScene::PreviewSoldiers; ++s)
		EXPECT_EQ(scene.Picture("Preview Soldier " + std::to_string(s)).sprite, "soldier3");
	EXPECT_EQ(scene.store.GetInt("PlayerIcon", -1), 0) << "the other catalogues keep their choice";
}

TEST(Shop, ReopeningHidesExactlyTheGetButtonsOfOwnedItems)
{
	struct Case {
		const char *name;
		std::optional<std::string> player, soldier, colour;
		// The items whose get buttons must be gone. This can differ from the stored text: [3,1,3]
		// owns 1 and 3, and [2,7] owns only 2 of the three colours.
		std::vector<int> ownedPlayer, ownedSoldier, ownedColour;
		/// A damaged entry is named in the log.
		const char *logged;
	};
	const Case cases[] = {
		{"owned lists", R"({"list":[1,3]})", R"({"list":[2,4]})", std::nullopt, {1, 3}, {2, 4}, {}, nullptr},
		{"an entry twice, from an older profile", R"({"list":[3,1,3]})", std::nullopt, R"({"list":[2]})", {1, 3}, {},
			{2}, nullptr},
		{"a list not of the stored form", "[1,3]", R"({"list":[4]})", R"({"list":[2]})", {}, {4}, {2},
			"PlayerIconIndexs"},
		{"an index outside the catalogue", R"({"list":[1]})", std::nullopt, R"({"list":[2,7]})", {1}, {}, {2},
			"ColorIconIndexs"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		ShopScene scene;
		// Holds pointers to the case's texts. An empty optional leaves its key absent, which is a
		// different start from a stored but damaged list.
		const std::pair<const char *, const std::optional<std::string> *> stored[] = {
			{"PlayerIconIndexs", &c.player}, {"SoldierIconIndexs", &c.soldier}, {"ColorIconIndexs", &c.colour}};
		for(const auto &[key, text] : stored)
			if(*text)
				scene.store.SetString(key, **text);
		engine::LogCapture log;
		scene.Open();

		const std::vector<int> *owned[] = {&c.ownedPlayer, &c.ownedSoldier, &c.ownedColour};
		// Two of the three item panels are hidden here, yet their buttons can be checked, because
		// GetShown reads the button's own active flag and not its parents'. For the list [1,3]
		// only player item 2 still shows its button.
		for(int k = 0; k < 3; ++k)
			for(int item = 1; item < Catalogues[k].items; ++item)
				EXPECT_EQ(scene.GetShown(Catalogues[k].kind, item), !Contains(*owned[k], item))
					<< Catalogues[k].kind << " " << item;
		for(const auto &[key, text] : stored)
		{
			if(*text)
			{
				// Opening must not tidy the stored text: the doubled 3 and the index 7 are still
				// there afterwards.
				EXPECT_EQ(scene.store.GetString(key, ""), **text) << key << " is left as it was";
			}
		}
		if(c.logged)
		{
			EXPECT_GE(log.Count(c.logged), 1) << "the damaged entry is named";
		}
		else
		{
			EXPECT_EQ(log.Count(""), 0);
		}
	}
}

namespace {

// The get button's video, as the dispatcher asks for it.
void AskForVideo(ShopScene &scene, const char *video, int index)
{
	// Goes straight to the dispatcher because these cases have no button to press for the item
	// they need, such as player icon 9 in a catalogue of four. The caller must name the item
	// through the panel first.
	scene.harness.Bridge().AddMethod(video);
	scene.Object("MyADManager").Get<MyADManager>().ShowAdReward(index);
}

} // namespace

TEST(Shop, RewardsUnlockOnceAndOnlyWhatTheCatalogueHas)
{
	struct Case {
		const char *name;
		// Runs after the panel has opened, so a list stored here changes behind a shop that has
		// already read its profile.
		std::function<void(ShopScene &)> before;
		const char *receiver;
		int callBacks;
		const char *listKey;
		/// The list's stored text afterwards; nullopt: still absent.
		std::optional<std::string> list;
		const char *selectedKey;
		int selected;
		// Null means that the log is not checked, unlike in the re-opening test, where null
		// demands a silent log.
		const char *logged;
	};
	const Case cases[] = {
		{"two call-backs for one video",
			[](ShopScene &s) {
				s.harness.Bridge().AddMethod("RewardPlayerIcon");
				s.harness.ClickButton(ShopScene::Item("Player", 2) + "/Get");
			},
			"RewardPlayerIcon", 2, "PlayerIconIndexs", R"({"list":[2]})", "PlayerIcon", 2, nullptr},
		{"an item the owned list holds already (a gift the box gave)",
			[](ShopScene &s) {
				s.store.SetString("PlayerIconIndexs", R"({"list":[2]})");
				s.Panel().GetPlayerIcon(2);
				AskForVideo(s, "RewardPlayerIcon", 7);
			},
			"RewardPlayerIcon", 1, "PlayerIconIndexs", R"({"list":[2]})", "PlayerIcon", 2, nullptr},
		{"a call-back with no get button pressed", [](ShopScene &) {}, "RewardColor", 1, "ColorIconIndexs",
			std::nullopt, "PlayerColor", 0, "no video was asked for"},
		{"a recorded item outside the catalogue",
			[](ShopScene &s) {
				s.Panel().GetPlayerIcon(9);
				AskForVideo(s, "RewardPlayerIcon", 7);
			},
			"RewardPlayerIcon", 1, "PlayerIconIndexs", std::nullopt, "PlayerIcon", 0, "player icon to unlock is 9"},
		{"a damaged owned list",
			[](ShopScene &s) {
				s.Panel().GetSoldierIcon(2);
				AskForVideo(s, "RewardSoldierIcon", 8);
			},
			"RewardSoldierIcon", 1, "SoldierIconIndexs", "not a list", "SoldierIcon", 0, "SoldierIconIndexs"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		ShopScene scene;
		// The damaged text is both the starting value and the expected one, so the reward must
		// leave it alone. It is stored before Open so that the shop starts on it.
		if(c.list && *c.list == "not a list")
			scene.store.SetString(c.listKey, *c.list);
		scene.Open();
		c.before(scene);
		// Capturing starts only now, since opening on a damaged list already logs its key. The
		// message counted below must therefore come from the call-back.
		engine::LogCapture log;
		// Each call-back gets a frame of its own, so the second arrives when the first has been
		// dealt with.
		for(int i = 0; i < c.callBacks; ++i)
		{
			scene.harness.PostNative("MyADManager", c.receiver, "");
			scene.harness.Step();
		}
		if(c.list)
		{
			EXPECT_EQ(scene.store.GetString(c.listKey, ""), *c.list);
		}
		else
		{
			EXPECT_FALSE(scene.store.HasKey(c.listKey));
		}
		EXPECT_EQ(scene.store.GetInt(c.selectedKey, -1), c.selected);
		if(c.logged)
		{
			EXPECT_GE(log.Count(c.logged), 1);
		}
	}
}

TEST(Shop, PreviewShadesTheGroundsAsSoldiersLeaveAndArrive)
{
	// Five soldiers leave 0.5 s apart and arrive 0.5 s later; a pass ends
	// 1 s after the last has left, and the next goes back the other way.
	// Sampled between the steps: shades of colour 0, source then target.
	struct Sample {
		// Seconds since opening. The samples must ascend, as the world's clock only runs forward,
		// and they lie a quarter second off the steps, so overshooting by a frame does not change
		// the shade.
		float at;
		int ground0;
		int ground1;
		/// Where every soldier stands then, if all stand together.
		std::optional<float> soldiersAt;
	};
	// At .75 two soldiers have left and one has arrived: the source has gone from 3 to 2, the
	// target shows 1. At 2.25 the fifth has left and the source is back on 3. The last three
	// samples repeat the first three 3.5 s later with the grounds swapped, so 2 and 1 at .75
	// become 1 and 2 at 4.25.
	const Sample samples[] = {
		{.25f, 3, 3, std::nullopt}, {.75f, 2, 1, std::nullopt}, {1.25f, 1, 2, std::nullopt},
		{1.75f, 0, 3, std::nullopt}, {2.25f, 3, 3, std::nullopt}, {2.75f, 3, 3, 300.f},
		// Back from area 1 to area 0: ground 1 is the source now.
		{3.75f, 3, 3, std::nullopt}, {4.25f, 1, 2, std::nullopt}, {4.75f, 2, 1, std::nullopt},
	};
	ShopScene scene;
	scene.Open();
	const double start = scene.world.GetTime().time;
	for(const Sample &sample : samples)
	{
		scene.harness.RunUntil([&] { return scene.world.GetTime().time - start >= sample.at; });
		SCOPED_TRACE("at " + std::to_string(sample.at) + " s");
		EXPECT_EQ(scene.Picture("Ground 0").color, Shade(0, sample.ground0));
		EXPECT_EQ(scene.Picture("Ground 1").color, Shade(0, sample.ground1));
		for(int s = 0; sample.soldiersAt && s < ShopScene::PreviewSoldiers; ++s)
		{
			const engine::GameObject &soldier = scene.Object("Preview Soldier " + std::to_string(s));
			// Area 1 lies at -300 + 600 = 300, so at 2.75 s all five have crossed.
			EXPECT_NEAR(soldier.Get<engine::UIRect>().anchoredPosition.x, *sample.soldiersAt, .01f) << "soldier " << s;
		}
	}
}

TEST(Shop, ChoosingAColourRecoloursThePreviewAndBothIconPanels)
{
	ShopScene scene;
	// Owning colour 2 before opening hides its get button, which is stretched over the whole item
	// and would otherwise be in the way of the click below.
	scene.store.SetString("ColorIconIndexs", R"({"list":[2]})");
	scene.Open();
	// Three soldiers have left: the source is on shade 0 now.
	scene.harness.RunFor(1.1f);
	scene.harness.ClickButton("Canvas/ShopPanel/Tab 2");
	scene.harness.ClickButton(ShopScene::Item("Colour", 2));

	EXPECT_EQ(scene.store.GetInt("PlayerColor", -1), 2);
	EXPECT_TRUE(scene.Selected("Colour", 2));
	EXPECT_EQ(scene.Picture("Ground 0").color, Shade(2, 0)) << "the grounds take the shade the preview has reached";
	// Choosing redraws both grounds with one shade, here 0, whatever the target showed before;
	// they part again at the next step.
	EXPECT_EQ(scene.Picture("Ground 1").color, Shade(2, 0));
	for(const char *icon : {"Preview Icon 0", "Preview Icon 1", "Preview Soldier 0", "Preview Soldier 4"})
		EXPECT_EQ(scene.Picture(icon).color, Dark(2)) << icon;
	for(int item = 0; item < ShopScene::PlayerIcons; ++item)
		EXPECT_EQ(scene.Picture(ShopScene::Item("Player", item) + "/Icon").color, Dark(2)) << "player icon " << item;
	for(int item = 0; item < ShopScene::SoldierIcons; ++item)
		EXPECT_EQ(scene.Picture(ShopScene::Item("Soldier", item) + "/Icon").color, Dark(2)) << "soldier icon " << item;

	// The fourth soldier leaves and the third arrives in the new colour.
	scene.harness.RunFor(.6f);
	// The step due 1.5 s after opening falls within this wait and the one at 2 s does not, as long
	// as the two clicks take less than .3 s. One more step would put the source back on shade 3.
	EXPECT_EQ(scene.Picture("Ground 0").color, Shade(2, 0));
	EXPECT_EQ(scene.Picture("Ground 1").color, Shade(2, 3));
}
