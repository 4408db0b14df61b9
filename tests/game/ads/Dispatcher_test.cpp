// The rewarded-advertisement dispatcher and the bridge: every reward index
// asks for its video by name and pays nothing by itself; the native layer's
// call-back pays, once per call-back; messages the native side may not send
// are dropped; the dispatcher outlives reloads and exists once.
#include "PublisherScene.h"
#include "tests/game/flow/CampaignScene.h"
#include "tests/game/shop/ShopScene.h"

#include "game/ads/OpenAD.h"
#include "game/campaign/GameFinishAnim.h"
#include "game/shop/GiftBox.h"

#include "engine/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using adstest::PublisherScene;
using flowtest::CampaignScene;
using shoptest::ShopScene;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

std::vector<std::string> Receivers(const engine::ClassInfo &info)
{
	std::vector<std::string> names;
	for(const engine::MethodInfo &method : info.methods)
		if(method.receiver)
			names.push_back(method.name);
	return names;
}

MyADManager &Dispatcher(engine::World &world)
{
	return (*world.Find("MyADManager")).Get<MyADManager>();
}

} // namespace

TEST(MyADManager, EachRewardIndexAsksForItsVideoByNameAndNothingElse)
{
	const std::pair<int, const char *> videos[] = {{0, "PassiveOfflinePanel"}, {1, "ShowStartUnitsAds"},
		{2, "ShowPoduceSpeedAds"}, {3, "ShowOfflineAds"}, {4, "RewardEarnCoin"}, {6, "AttackToRivalPlayers"},
		{7, "RewardPlayerIcon"}, {8, "RewardSoldierIcon"}, {9, "RewardColor"}};
	PublisherScene scene;
	scene.Open();
	MyADManager &ads = Dispatcher(scene.world);
	for(const auto &[index, action] : videos)
	{
		SCOPED_TRACE("index " + std::to_string(index));
		scene.harness.Bridge().ClearCalls();
		ads.ShowAdReward(index);
		ASSERT_EQ(scene.harness.Bridge().Calls().size(), 1u);
		const engine::BridgeCall &call = scene.harness.Bridge().Calls().front();
		EXPECT_EQ(call.method, action);
		EXPECT_FALSE(call.withArguments);
	}

	engine::LogCapture log;
	scene.harness.Bridge().ClearCalls();
	ads.ShowAdReward(10);
	ads.ShowAdReward(-1);
	EXPECT_THAT(scene.harness.Bridge().Calls(), IsEmpty());
	EXPECT_EQ(log.Count("no reward has index"), 2);

	// Index 5 claims the gift box's item at once, without a video.
	GiftBox &box = scene.world.CreateObject("GiftPanel").AddComponent<GiftBox>();
	ads.ShowAdReward(5);
	EXPECT_TRUE(box.IsGiftGet);
	EXPECT_THAT(scene.harness.Bridge().Calls(), IsEmpty());
}

TEST(MyADManager, ThePlayerIconVideoPaysOnlyWhenTheNativeLayerCallsBack)
{
	ShopScene scene;
	scene.harness.Bridge().AddMethod("RewardPlayerIcon");
	scene.Open();
	scene.harness.ClickButton(ShopScene::Item("Player", 2) + "/Get");
	EXPECT_THAT(scene.harness.Bridge().Calls(), ElementsAre(engine::BridgeCall{"RewardPlayerIcon", false, "", "", "", true}));
	scene.harness.RunFor(1.f);
	EXPECT_FALSE(scene.store.HasKey("PlayerIconIndexs")) << "a request pays nothing";

	scene.harness.PostNative("MyADManager", "RewardPlayerIcon", "ignored text");
	scene.harness.Step();
	EXPECT_EQ(scene.store.GetString("PlayerIconIndexs", ""), R"({"list":[2]})");
	EXPECT_EQ(scene.store.GetInt("PlayerIcon", -1), 2);
}

TEST(MyADManager, ARewardIsPaidOncePerCallBackNotPerRequest)
{
	// The start-units level counts every payment.
	CampaignScene scene;
	scene.Load();
	scene.world.CreateObject("MyADManager").AddComponent<MyADManager>();
	scene.harness.Step();
	MyADManager &ads = Dispatcher(scene.world);
	ads.ShowAdReward(1);
	ads.ShowAdReward(1);
	scene.harness.RunFor(1.f);
	EXPECT_EQ(scene.Stored("SULevel", 1), 1);

	for(int payments = 1; payments <= 2; ++payments)
	{
		scene.harness.PostNative("MyADManager", "ShowStartUnitsAds", "");
		scene.harness.Step();
		EXPECT_EQ(scene.Stored("SULevel", 1), 1 + payments);
	}

	// The bridge keeps the completion callback it is given and never runs it.
	int invoked = 0;
	OpenAD::Instance().ADVideo(scene.world, "RewardColor", [&invoked] { ++invoked; });
	scene.harness.RunFor(1.f);
	EXPECT_EQ(invoked, 0);
}

TEST(MyADManager, WithoutTheActivityOrItsMethodARequestDoesNothing)
{
	for(bool activity : {false, true})
	{
		SCOPED_TRACE(activity ? "no such method" : "no activity");
		ShopScene scene;
		scene.harness.Bridge().SetActivityPresent(activity);
		scene.Open();
		scene.harness.ClickButton(ShopScene::Item("Player", 1) + "/Get");
		scene.harness.RunFor(1.f);
		ASSERT_EQ(scene.harness.Bridge().Calls().size(), 1u);
		EXPECT_FALSE(scene.harness.Bridge().Calls().front().answered);
		EXPECT_FALSE(scene.store.HasKey("PlayerIconIndexs"));
		EXPECT_TRUE(scene.GetShown("Player", 1));
	}
}

TEST(MyADManager, OnlyTheRewardReceiversAndTheServiceAnswersTakeNativeMessages)
{
	EXPECT_THAT(Receivers(engine::InfoOf<MyADManager>()),
		UnorderedElementsAre("PassiveOfflinePanel", "ShowStartUnitsAds", "ShowPoduceSpeedAds", "ShowOfflineAds",
			"RewardEarnCoin", "AttackToRivalPlayers", "RewardPlayerIcon", "RewardSoldierIcon", "RewardColor"));
	EXPECT_THAT(Receivers(engine::InfoOf<EmailManager>()), ElementsAre("setEmail"));
	EXPECT_THAT(Receivers(engine::InfoOf<MoreGameManager>()), ElementsAre("setMoreGame"));
	EXPECT_THAT(Receivers(engine::InfoOf<PolicyManager>()), ElementsAre("setPolicy"));
	EXPECT_THAT(Receivers(engine::InfoOf<ZhuxiaoManager>()), ElementsAre("setZhuxiao"));
	// The owners pay only through the dispatcher.
	EXPECT_THAT(Receivers(engine::InfoOf<Shop>()), IsEmpty());
	EXPECT_THAT(Receivers(engine::InfoOf<GiftBox>()), IsEmpty());
	EXPECT_THAT(Receivers(engine::InfoOf<GameFinishAnim>()), IsEmpty());
	EXPECT_THAT(Receivers(engine::InfoOf<JumpSceneOpenAD>()), IsEmpty());

	struct Message {
		const char *object;
		const char *method;
		const char *logged;
	};
	const Message dropped[] = {
		{"MyADManager", "ShowAdReward", "is not registered as a receiver"},
		{"MyADManager", "RewardGems", "has a method RewardGems"},
		{"ShopPanel", "RewardPlayerIcon", "has a method RewardPlayerIcon"},
		{"Nobody", "RewardPlayerIcon", "no object named"},
	};
	for(const Message &message : dropped)
	{
		SCOPED_TRACE(std::string(message.object) + "." + message.method);
		ShopScene scene;
		scene.Open();
		scene.Panel().GetPlayerIcon(1);
		scene.harness.Bridge().ClearCalls();
		engine::LogCapture log;
		scene.harness.PostNative(message.object, message.method, "7");
		scene.harness.Step();
		EXPECT_EQ(log.Count(message.logged), 1);
		EXPECT_FALSE(scene.store.HasKey("PlayerIconIndexs"));
		EXPECT_THAT(scene.harness.Bridge().Calls(), IsEmpty());
	}

	// A receiver whose owner is not there pays nothing: the shop was never
	// opened in this scene.
	ShopScene scene;
	scene.Load();
	scene.harness.Step();
	engine::LogCapture log;
	scene.harness.PostNative("MyADManager", "RewardPlayerIcon", "");
	scene.harness.Step();
	EXPECT_EQ(log.Count("the shop has not been opened"), 1);
	EXPECT_FALSE(scene.store.HasKey("PlayerIconIndexs"));
}

TEST(MyADManager, OutlivesReloadsAndExistsOnce)
{
	ShopScene scene;
	scene.harness.Bridge().AddMethod("RewardSoldierIcon");
	scene.Load();
	scene.harness.Step();
	const engine::Ref<engine::GameObject> first = &scene.Object("MyADManager");
	for(int reload = 0; reload < 2; ++reload)
	{
		scene.world.ReloadScene();
		scene.harness.Step();
	}
	int dispatchers = 0;
	for(const auto &root : scene.world.Roots())
		dispatchers += root->Name() == "MyADManager";
	EXPECT_EQ(dispatchers, 1);
	EXPECT_EQ(first.Get(), &scene.Object("MyADManager")) << "the first one is kept";

	// The reloaded shop's get buttons still reach it, and so does the
	// native layer.
	scene.Open();
	scene.harness.ClickButton("Canvas/ShopPanel/Tab 1");
	scene.harness.ClickButton(ShopScene::Item("Soldier", 2) + "/Get");
	scene.harness.PostNative("MyADManager", "RewardSoldierIcon", "");
	scene.harness.Step();
	EXPECT_EQ(scene.store.GetString("SoldierIconIndexs", ""), R"({"list":[2]})");
}
