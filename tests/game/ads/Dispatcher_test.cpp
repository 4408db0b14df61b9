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
#include "engine/platform/services/FakeClock.h"
#include "engine/platform/services/LocalDateTime.h"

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

// Reads the class's method table and keeps the methods flagged as receivers, in table order. A
// method that is registered but not flagged is left out.
std::vector<std::string> Receivers(const engine::ClassInfo &info)
{
	std::vector<std::string> names;
	for(const engine::MethodInfo &method : info.methods)
		if(method.receiver)
			names.push_back(method.name);
	return names;
}

// Looks the object up by name at each call, so it also finds the dispatcher after a reload. Call
// it once the scene holds a "MyADManager".
MyADManager &Dispatcher(engine::World &world)
{
	return (*world.Find("MyADManager")).Get<MyADManager>();
}

} // namespace

TEST(MyADManager, EachRewardIndexAsksForItsVideoByNameAndNothingElse)
{
	// Index 5 is left out of the table because it asks for no video; it is checked on its own at
	// the end.
	const std::pair<int, const char *> videos[] = {{0, "PassiveOfflinePanel"}, {1, "ShowStartUnitsAds"},
		{2, "ShowPoduceSpeedAds"}, {3, "ShowOfflineAds"}, {4, "RewardEarnCoin"}, {6, "AttackToRivalPlayers"},
		{7, "RewardPlayerIcon"}, {8, "RewardSoldierIcon"}, {9, "RewardColor"}};
	PublisherScene scene;
	scene.Open();
	MyADManager &ads = Dispatcher(scene.world);
	for(const auto &[index, action] : videos)
	{
		SCOPED_TRACE("index " + std::to_string(index));
		// Cleared for each index, so the count of one below covers this request alone.
		scene.harness.Bridge().ClearCalls();
		ads.ShowAdReward(index);
		ASSERT_EQ(scene.harness.Bridge().Calls().size(), 1u);
		const engine::BridgeCall &call = scene.harness.Bridge().Calls().front();
		EXPECT_EQ(call.method, action);
		EXPECT_FALSE(call.withArguments);
	}

	// The capture starts after the valid indexes, so the two lines counted come from 10 and -1,
	// one on each side of the range.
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
	// The activity has to know the method, or the bridge records the call as unanswered and the
	// expected entry below does not match.
	scene.harness.Bridge().AddMethod("RewardPlayerIcon");
	scene.Open();
	scene.harness.ClickButton(ShopScene::Item("Player", 2) + "/Get");
	EXPECT_THAT(scene.harness.Bridge().Calls(), ElementsAre(engine::BridgeCall{"RewardPlayerIcon", false, "", "", "", true}));
	scene.harness.RunFor(1.f);
	EXPECT_FALSE(scene.store.HasKey("PlayerIconIndexs")) << "a request pays nothing";

	// The text does not choose the reward: the icon paid is item 2, the one whose button was
	// clicked.
	scene.harness.PostNative("MyADManager", "RewardPlayerIcon", "ignored text");
	scene.harness.Step();
	EXPECT_EQ(scene.store.GetString("PlayerIconIndexs", ""), R"({"list":[2]})");
	EXPECT_EQ(scene.store.GetInt("PlayerIcon", -1), 2);
}

// The real flow with the dispatcher and an activity that has every video.
class RewardScene {
public:
	RewardScene() : scene(flowtest::Maps({4, 3}))
	{
		for(const char *video : {"PassiveOfflinePanel", "ShowStartUnitsAds", "RewardEarnCoin"})
			scene.harness.Bridge().AddMethod(video);
	}

	// The dispatcher is added after the load and before the first step, so it is there from the
	// scene's first frame. Values the scene reads at its start must be in the store before this
	// call.
	void Open()
	{
		scene.Load();
		scene.world.CreateObject("MyADManager").AddComponent<MyADManager>();
		scene.harness.Step();
	}

	// The messages are all posted before the first step, so several call-backs arrive within one
	// frame. The further steps let a reload that a reward causes settle.
	void CallBack(const char *action, int times)
	{
		for(int i = 0; i < times; ++i)
			scene.harness.PostNative("MyADManager", action, "");
		scene.harness.Step(3);
	}

	// The capture lives as long as this object, so the count covers all that was logged since it
	// was made. A new RewardScene starts again from zero.
	int Dropped(const char *action) const
	{
		return log.Count(std::string("reward \"") + action + "\" dropped");
	}

	CampaignScene scene;
	engine::LogCapture log;
};

// The first call-back uses up the request and reloads the scene; the second then finds no request
// of the new scene to pay and is dropped.
TEST(MyADManager, TwoWinRewardsInOneFramePayOnceAndTheSecondWaitsForTheNewScene)
{
	RewardScene rewards;
	flowtest::CampaignScene &scene = rewards.scene;
	// The third level of a map, with the coins of three wins.
	scene.store.SetInt("MapIndex", 2);
	scene.store.SetInt("AllLevels", 4);
	scene.store.SetInt("TotalCoin", 640);
	scene.store.SetInt("LevelEarningCoin", 680);
	rewards.Open();
	scene.PlayToMatch();
	scene.WinByDrag();
	// The request must come first: a win reward that nobody asked for is dropped, and then neither
	// call-back would pay.
	Dispatcher(scene.world).ShowAdReward(4);
	// Read after the win, so the one extra load expected below is the reward's.
	const std::uint64_t loads = scene.Loads();

	// Both in one frame: the first reloads the scene at once.
	rewards.CallBack("RewardEarnCoin", 2);

	EXPECT_EQ(scene.Loads(), loads + 1);
	// 640 + 3 * 680 = 2680. A second payment would also move the level and map on by one more than
	// the checks below allow.
	EXPECT_EQ(scene.Stored("TotalCoin"), 640 + 3 * 680);
	EXPECT_EQ(scene.Stored("LevelEarningCoin"), 840);
	EXPECT_EQ(scene.Stored("AllLevels"), 5);
	EXPECT_EQ(scene.Stored("MapIndex"), 3);
	EXPECT_EQ(scene.Label("LevelIndexTMP"), "关卡 5");
	// One drop shows that the second message arrived and was refused, rather than lost on the way.
	EXPECT_EQ(rewards.Dropped("RewardEarnCoin"), 1);
}

TEST(MyADManager, EachRequestIsPaidOnceAndOnlyWhileItsAskerWaits)
{
	struct Case {
		const char *name;
		const char *action;
		/// The index asked for first, or -1 for none.
		int request;
		/// What happens while the video plays.
		enum { Nothing, Reload, Decline } meanwhile;
		// One call-back is dropped in each case, so 2 means that one was paid and 1 means that
		// none was.
		int callBacks;
		// The stored value whose change measures the payment.
		const char *key;
		// The change from before the request to the end. In the declined case it is the 25 the
		// decline itself collects, with nothing from the video.
		int paid;
		// Part of the logged reason, so a drop for the wrong reason fails the case.
		const char *why;
	};
	const Case cases[] = {
		{"a stray win reward in the menu", "RewardEarnCoin", -1, Case::Nothing, 1, "AllLevels", 0,
			"no video was asked for"},
		{"two start-units rewards for one video", "ShowStartUnitsAds", 1, Case::Nothing, 2, "SULevel", 1,
			"no video was asked for"},
		{"a start-units reward from the scene before", "ShowStartUnitsAds", 1, Case::Reload, 1, "SULevel", 0,
			"before the scene was reloaded"},
		// The arrow held at 4 times the base of 25; the counter keeps 1.
		{"two offline rewards for one video", "PassiveOfflinePanel", 0, Case::Nothing, 2, "TotalCoin", 99,
			"no video was asked for"},
		// The decline collects the base of 25 and closes the panel.
		{"an offline reward after the panel was declined", "PassiveOfflinePanel", 0, Case::Decline, 1, "TotalCoin",
			25, "no longer waits"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		// A new scene for each case, so no request, stored value or log line carries over.
		RewardScene fresh;
		engine::FakeClock &clock = fresh.scene.harness.Clock();
		// Half an hour away at 50 an hour gives the base of 25. It is stored before the scene
		// opens, since the offline panel works out its amount from it.
		fresh.scene.store.SetString("OfflineTime",
			clock.Format(engine::LocalDateTime::FromSeconds(clock.Now().ToSeconds() - 30 * 60)));
		fresh.scene.store.SetInt("TotalCoin", 10);
		fresh.Open();
		// The swinging arrow sets the multiplier, so its tween is stopped before the angle is
		// fixed; otherwise the angle could move on before the coins are collected.
		fresh.scene.world.GetTweens().Kill(fresh.scene.Object("Arrow"));
		fresh.scene.Offline().rotate = -40.f;
		fresh.scene.harness.Step();
		// A key not yet stored reads as 1, here and in the later read, so the first level gained
		// still counts as a difference of 1.
		const int before = fresh.scene.Stored(c.key, 1);

		if(c.request >= 0)
			Dispatcher(fresh.scene.world).ShowAdReward(c.request);
		if(c.meanwhile == Case::Reload)
		{
			fresh.scene.world.ReloadScene();
			fresh.scene.harness.Step();
		}
		else if(c.meanwhile == Case::Decline)
			fresh.scene.Offline().OfflineNoThanksBtn();
		fresh.CallBack(c.action, c.callBacks);
		fresh.scene.harness.RunFor(1.5f);

		// For the paid offline video this is 4 * 25 = 100, less the 1 the counter keeps, so 99. A
		// second payment would give far more.
		EXPECT_EQ(fresh.scene.Stored(c.key, 1) - before, c.paid);
		EXPECT_EQ(fresh.Dropped(c.action), 1);
		EXPECT_EQ(fresh.log.Count(c.why), 1);
	}

	// The bridge keeps the completion callback it is given and never runs it.
	RewardScene rewards;
	rewards.Open();
	int invoked = 0;
	// Goes straight to the advertisement layer, as the dispatcher's own requests take no
	// completion callback.
	OpenAD::Instance().ADVideo(rewards.scene.world, "RewardColor", [&invoked] { ++invoked; });
	rewards.scene.harness.RunFor(1.f);
	EXPECT_EQ(invoked, 0);
}

// The focus and the reward can come back in either order, or the focus may not change at all; the
// payment and the stored absence have to be the same in all three runs.
TEST(MyADManager, TheOfflineVideoPaysOnceAndRightWhateverTheFocusDoes)
{
	// 13 hours away at 50 an hour: a base of 600, the arrow held at 3 times.
	enum class Focus { None, BackBeforeTheReward, BackAfterTheReward };
	for(Focus focus : {Focus::None, Focus::BackBeforeTheReward, Focus::BackAfterTheReward})
	{
		SCOPED_TRACE(static_cast<int>(focus));
		RewardScene rewards;
		CampaignScene &scene = rewards.scene;
		engine::FakeClock &clock = scene.harness.Clock();
		scene.store.SetString("OfflineTime",
			clock.Format(engine::LocalDateTime::FromSeconds(clock.Now().ToSeconds() - 13 * 3600)));
		rewards.Open();
		// 13 hours at 50 would be 650; the base stops at 600, which is twelve hours' worth.
		ASSERT_EQ(scene.Offline().OfflineEarningCoinAmount, 600);
		scene.world.GetTweens().Kill(scene.Object("Arrow"));
		scene.Offline().rotate = -20.f;
		scene.harness.Step();

		Dispatcher(scene.world).ShowAdReward(0);
		// The video's activity takes the focus for its 30 s.
		if(focus != Focus::None)
			scene.harness.SetFocus(false);
		// The clock moves in all three runs, so the 30 s pass even where the focus is kept.
		clock.Advance(30);
		if(focus == Focus::BackBeforeTheReward)
			scene.harness.SetFocus(true);
		rewards.CallBack("PassiveOfflinePanel", 1);
		if(focus == Focus::BackAfterTheReward)
			scene.harness.SetFocus(true);
		scene.harness.RunFor(1.5f);

		// 600 * 3 = 1800, less the 1 the counter keeps. The total starts from nothing here, so
		// 1799 is the whole payment.
		EXPECT_EQ(scene.Stored("TotalCoin", 0), 600 * 3 - 1);
		EXPECT_FALSE(scene.Shown("OfflinePanel"));
		EXPECT_FALSE(scene.store.HasKey("OfflineBanked")) << "the video's time is no absence";
		// Loading again gives an absence left over in the store its chance to bring the panel
		// back.
		scene.world.ReloadScene();
		scene.harness.Step();
		EXPECT_FALSE(scene.Shown("OfflinePanel")) << "nothing is owed after the video";

		// The trip to the video is over: the player's own next absence counts.
		scene.harness.SetFocus(false);
		clock.Advance(600);
		scene.harness.SetFocus(true);
		// The ten minutes alone. Had the 30 s of the video been counted as well, this would be
		// 630.
		EXPECT_EQ(scene.Stored("OfflineBanked"), 600);
	}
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
		// The request is recorded even when nothing can answer it, so the check is on its answered
		// flag and not on an empty list.
		ASSERT_EQ(scene.harness.Bridge().Calls().size(), 1u);
		EXPECT_FALSE(scene.harness.Bridge().Calls().front().answered);
		EXPECT_FALSE(scene.store.HasKey("PlayerIconIndexs"));
		EXPECT_TRUE(scene.GetShown("Player", 1));
	}
}

TEST(MyADManager, OnlyTheRewardReceiversAndTheServiceAnswersTakeNativeMessages)
{
	// The match is exact, in any order: adding a receiver to the dispatcher fails here until it is
	// listed.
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
	// Four ways to miss: a method that is not a receiver, a method that does not exist, an object
	// without that method, and an object that does not exist.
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
		// Leaves a real request waiting, so a message that got through would have something to
		// pay. The request is then cleared from the recording, so that the last check sees what
		// the message alone caused.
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
	scene.harness.Bridge().AddMethod("RewardPlayerIcon");
	scene.Load();
	scene.harness.Step();
	// The request is made first, so the reward is refused for the absent shop and not for want of
	// a request.
	Dispatcher(scene.world).ShowAdReward(7);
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
	// Taken before the reloads, to tell the kept object from one rebuilt under the same name.
	const engine::Ref<engine::GameObject> first = &scene.Object("MyADManager");
	for(int reload = 0; reload < 2; ++reload)
	{
		scene.world.ReloadScene();
		scene.harness.Step();
	}
	int dispatchers = 0;
	// Counts the roots by name, because a lookup by name gives one object and would hide a second.
	// Each comparison adds 0 or 1.
	for(const auto &root : scene.world.Roots())
		dispatchers += root->Name() == "MyADManager";
	EXPECT_EQ(dispatchers, 1);
	EXPECT_EQ(first.Get(), &scene.Object("MyADManager")) << "the first one is kept";

	// The reloaded shop's get buttons still reach it, and so does the
	// native layer.
	scene.Open();
	// The soldier icons are on this tab, so it is opened before one of their buttons is clicked.
	scene.harness.ClickButton("Canvas/ShopPanel/Tab 1");
	scene.harness.ClickButton(ShopScene::Item("Soldier", 2) + "/Get");
	scene.harness.PostNative("MyADManager", "RewardSoldierIcon", "");
	scene.harness.Step();
	EXPECT_EQ(scene.store.GetString("SoldierIconIndexs", ""), R"({"list":[2]})");
}
