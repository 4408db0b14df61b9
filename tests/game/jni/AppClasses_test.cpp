// The app's own Java classes (android/app/src/main/java) behind the game,
// with the bridge's default message class: every call the game makes runs
// GameCalls' code on an activity that has none of its own, the publisher is
// told what the call means, and what it answers comes back through
// NativeBridge: one payment per video however often it is reported, and
// "-1" for a service it does not offer.
#include "GameJniTest.h"

#include "game/ads/MyADManager.h"
#include "game/shop/Shop.h"

#include "engine/render/Text.h"

#include <gtest/gtest.h>

#include <string>

using gamejni::Calls;
using gamejni::GameJniTest;
using gamejni::GameScene;

namespace {

class AppClassesOverJni : public GameJniTest {
protected:
	AppClassesOverJni()
	{
		javaClass = "com/marchlands/gametest/HostActivity";
		// The Android defaults but for the activity's class and type, which
		// on the phone need the SDK.
		settings = engine::JniBridgeSettings{};
		settings.activityClass = javaClass;
		settings.activityType = "Lcom/marchlands/gametest/Activity;";
	}

	void WatchEachVideoTwice() { CallActivityClass("watchEachVideoTwice", {}); }
};

} // namespace

TEST_F(AppClassesOverJni, EachRewardedVideoReachesThePublisherAndIsPaidOnceByItsReceiver)
{
	struct Case {
		int index;
		const char *action;
		/// Whether the receiver's owner waits for the reward in this scene
		/// (the shop); the others are dropped with a warning naming it.
		bool owner;
	};
	const Case cases[] = {{0, "PassiveOfflinePanel", false}, {1, "ShowStartUnitsAds", false},
		{2, "ShowPoduceSpeedAds", false}, {3, "ShowOfflineAds", false}, {4, "RewardEarnCoin", false},
		{6, "AttackToRivalPlayers", false}, {7, "RewardPlayerIcon", true}, {8, "RewardSoldierIcon", true},
		{9, "RewardColor", true}};
	scene->Open();
	// The service answers of the start wait for the scene's first frame.
	scene->harness.Step();
	MyADManager &ads = scene->Object("MyADManager").Get<MyADManager>();
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.action);
		ClearCalls();
		log.Clear();
		ads.ShowAdReward(c.index);
		EXPECT_EQ(RecordedCalls(), (Calls{{"video", c.action}}));
		EXPECT_EQ(scene->harness.Messages().Pending(), 0u) << "shown, not yet watched";

		WatchEachVideoTwice();
		EXPECT_EQ(scene->harness.Messages().Pending(), 1u) << "reported twice, paid once";
		scene->harness.Step();
		const std::string reached = std::string("reward \"") + c.action + "\" dropped";
		EXPECT_EQ(log.Count(reached), c.owner ? 0 : 1);
		EXPECT_EQ(log.Count(""), c.owner ? 0 : 1) << "nothing dropped, nothing else failed";
	}
	EXPECT_FALSE(env->ExceptionCheck()) << TakeException();
}

TEST_F(AppClassesOverJni, AWatchedShopVideoUnlocksTheItemItWasShownFor)
{
	scene->Open();
	ClearCalls();
	scene->harness.ClickButton(GameScene::GetButton(2));
	EXPECT_EQ(RecordedCalls(), (Calls{{"video", "RewardPlayerIcon"}}));
	scene->harness.RunFor(1.f);
	EXPECT_FALSE(scene->store.HasKey("PlayerIconIndexs")) << "nothing is paid before the video is watched";

	WatchEachVideoTwice();
	scene->harness.Step();
	EXPECT_EQ(scene->store.GetString("PlayerIconIndexs", ""), R"({"list":[2]})");
	EXPECT_EQ(scene->store.GetInt("PlayerIcon", -1), 2);
	EXPECT_FALSE(scene->Object(GameScene::GetButton(2)).ActiveSelf());
	EXPECT_EQ(log.Count(""), 0);
}

TEST_F(AppClassesOverJni, EveryScreenHookReachesThePublisherInTheGamesOrder)
{
	const char *hooks[] = {"OpenPlayScene", "OpenPaus", "HomePage", "OpenGameUI", "PlayerDeath", "OpenSet", "OpenQuit",
		"OpenChapter", "OpenWin", "OpenLose", "OpenDifficultySelect", "OpenShop"};
	scene->Open();
	JumpSceneOpenAD &panel = scene->HookPanel("Every hook");
	for(bool *flag : {&panel.scene, &panel.paus, &panel.homePage, &panel.gameUI, &panel.playerDeath, &panel.set,
			&panel.quit, &panel.chapter, &panel.win, &panel.lose, &panel.difficultySelect, &panel.shop})
		*flag = true;
	ClearCalls();
	scene->Show("Every hook");
	Calls expected;
	for(const char *hook : hooks)
		expected.push_back({"screen", hook});
	EXPECT_EQ(RecordedCalls(), expected);
	EXPECT_EQ(scene->harness.Messages().Pending(), 0u) << "a hook is not answered";
	EXPECT_EQ(log.Count(""), 0);
}

TEST_F(AppClassesOverJni, ServiceQuestionsAreAnsweredAndWhatIsNotOfferedIsHidden)
{
	struct Service {
		const char *control;
		const char *question;
		/// The publisher's answer; null for none.
		const char *answer;
		bool shown;
	};
	const Service services[] = {{"EmailLabel", "SetEmail", "kefu", true}, {"MoreGameBtn", "SetMoreGame", nullptr, false},
		{"PolicyBtn", "SetPolicy", "", false}, {"ZhuxiaoBtn", "SetZhuxiao", "yes", true}};
	Calls asked;
	for(const Service &service : services)
	{
		Answer(service.question, service.answer);
		asked.push_back({"question", service.question});
	}
	scene->Load();
	EXPECT_EQ(RecordedCalls(), asked);
	ASSERT_EQ(scene->harness.Messages().Pending(), 4u) << "every question is answered";

	// Answers wait for the scene's first frame, and arrive before the next.
	scene->harness.Step();
	scene->harness.Step();
	for(const Service &service : services)
		EXPECT_EQ(scene->Object(service.control).ActiveSelf(), service.shown) << service.control;
	EXPECT_EQ(scene->Object("EmailLabel").Get<engine::Text>().text, std::string("客服邮箱：kefu") + GameScene::Domain);

	ClearCalls();
	scene->harness.ClickButton("ZhuxiaoBtn");
	EXPECT_EQ(RecordedCalls(), (Calls{{"page", "Zhuxiao"}}));
}
