// The rewarded-advertisement dispatcher through the JNI bridge: what each
// reward index sends to the Java activity, that only Java's call-back pays,
// once, call-backs that reach no receiver, and an activity that is not there
// or lacks the methods.
#include "GameJniTest.h"

#include "game/ads/MyADManager.h"
#include "game/shop/GiftBox.h"
#include "game/shop/Shop.h"

#include "engine/render/Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using gamejni::Calls;
using gamejni::GameJniTest;
using gamejni::GameScene;
using ::testing::ElementsAre;

namespace {

class MyADManagerOverJni : public GameJniTest {};
// The dispatcher and the service controls with no game activity behind them.
class AbsentActivityOverJni : public GameJniTest {};

// Restored however the test ends: the level is the whole process's.
class DebugLog {
public:
	DebugLog() { engine::SetLogLevel("debug"); }
	// Goes back to "info" whatever the level was before, so it suits a process that runs at that
	// level. Copying is ruled out because the copy's end would switch debug lines off while the
	// original still needs them.
	~DebugLog() { engine::SetLogLevel("info"); }
	DebugLog(const DebugLog &) = delete;
	DebugLog &operator=(const DebugLog &) = delete;
};

// The reference belongs to the scene passed in, so fetch it again after a scene has been replaced.
MyADManager &Dispatcher(GameScene &scene)
{
	return scene.Object("MyADManager").Get<MyADManager>();
}

} // namespace

TEST_F(MyADManagerOverJni, EachRewardIndexSendsItsVideoByNameWithoutArguments)
{
	struct Case {
		int index;
		/// The activity method; null for none.
		const char *sent;
	};
	// Index 5 is missing because it is the gift claim, which sends nothing and has its own test
	// below. 10 and -1 lie beyond either end of the range and must give a log line in place of a
	// call.
	const Case cases[] = {{0, "PassiveOfflinePanel"}, {1, "ShowStartUnitsAds"}, {2, "ShowPoduceSpeedAds"},
		{3, "ShowOfflineAds"}, {4, "RewardEarnCoin"}, {6, "AttackToRivalPlayers"}, {7, "RewardPlayerIcon"},
		{8, "RewardSoldierIcon"}, {9, "RewardColor"}, {10, nullptr}, {-1, nullptr}};
	scene->Open();
	MyADManager &ads = Dispatcher(*scene);
	for(const Case &c : cases)
	{
		SCOPED_TRACE("index " + std::to_string(c.index));
		ClearCalls();
		log.Clear();
		ads.ShowAdReward(c.index);
		// A call entry holding the method's name alone stands for a call without arguments.
		EXPECT_EQ(RecordedCalls(), c.sent ? Calls{{c.sent}} : Calls{});
		EXPECT_EQ(log.Count("no reward has index " + std::to_string(c.index)), c.sent ? 0 : 1);
		EXPECT_EQ(log.Count(""), c.sent ? 0 : 1);
		// Nothing was watched, so nothing comes back.
		EXPECT_EQ(scene->harness.Messages().Pending(), 0u);
	}
}

TEST_F(MyADManagerOverJni, TheGiftClaimSendsNothing)
{
	scene->Open();
	// Videos would be reported as watched from here on, so a video sent by mistake would show
	// twice: as a recorded call and as a waiting message.
	WatchVideos("MyADManager");
	// The scene has no gift box of its own open here, so the test supplies the component whose
	// flag the claim sets.
	GiftBox &box = scene->world.CreateObject("GiftPanel").AddComponent<GiftBox>();
	ClearCalls();
	Dispatcher(*scene).ShowAdReward(5);
	EXPECT_TRUE(box.IsGiftGet);
	EXPECT_EQ(RecordedCalls(), Calls{});
	EXPECT_EQ(scene->harness.Messages().Pending(), 0u);
}

TEST_F(MyADManagerOverJni, ThePlayerIconIsUnlockedOnceWhenJavaReportsTheVideoWatched)
{
	scene->Open();
	ASSERT_EQ(log.Count(""), 0) << "the scene itself is sound";
	ClearCalls();

	// Asked for, not watched: nothing is paid however long the game runs.
	scene->harness.ClickButton(GameScene::GetButton(2));
	EXPECT_EQ(RecordedCalls(), Calls{{"RewardPlayerIcon"}});
	scene->harness.RunFor(1.f);
	EXPECT_FALSE(scene->store.HasKey("PlayerIconIndexs"));

	// Covers videos asked for from now on. The first click's video stays unwatched, so the single
	// waiting message below belongs to the second click.
	WatchVideos("MyADManager");
	ClearCalls();
	scene->harness.ClickButton(GameScene::GetButton(2));
	EXPECT_EQ(RecordedCalls(), Calls{{"RewardPlayerIcon"}});
	ASSERT_EQ(scene->harness.Messages().Pending(), 1u) << "one call-back for one video";
	EXPECT_FALSE(scene->store.HasKey("PlayerIconIndexs")) << "paid only when the call-back is delivered";

	// Java's call-back only queues a message; running a frame delivers it, and that is when the
	// shop pays.
	scene->harness.Step();
	EXPECT_EQ(scene->harness.Messages().Pending(), 0u);
	EXPECT_EQ(scene->store.GetString("PlayerIconIndexs", ""), R"({"list":[2]})");
	// The unlocked icon also becomes the selected one.
	EXPECT_EQ(scene->store.GetInt("PlayerIcon", -1), 2);
	EXPECT_THAT(Shop::Get().playerIconIndex, ElementsAre(2));
	// The button of the unlocked item disappears, while its neighbour, still locked, stays.
	EXPECT_FALSE(scene->Object(GameScene::GetButton(2)).ActiveSelf());
	EXPECT_TRUE(scene->Object(GameScene::GetButton(1)).ActiveSelf());

	scene->harness.RunFor(1.f);
	EXPECT_EQ(scene->store.GetString("PlayerIconIndexs", ""), R"({"list":[2]})");
	EXPECT_EQ(RecordedCalls(), Calls{{"RewardPlayerIcon"}}) << "the reward sends nothing more";
	EXPECT_EQ(log.Count(""), 0);
}

TEST_F(MyADManagerOverJni, CallBacksThatReachNoReceiverAreDroppedWithALogLine)
{
	struct Message {
		const char *object;
		const char *method;
		const char *logged;
	};
	// Four ways to miss: a method that exists but is not registered as a receiver, a method the
	// object lacks, an object without the method that another one has, and an object that does not
	// exist.
	const Message dropped[] = {
		{"MyADManager", "ShowAdReward", "native message MyADManager.ShowAdReward dropped: ShowAdReward is not registered "
										"as a receiver"},
		{"MyADManager", "RewardGems", "native message MyADManager.RewardGems dropped: no component of \"MyADManager\" "
									  "has a method RewardGems"},
		{"ShopPanel", "RewardPlayerIcon", "native message ShopPanel.RewardPlayerIcon dropped: no component of "
										  "\"Canvas/ShopPanel\" has a method RewardPlayerIcon"},
		{"Nobody", "RewardPlayerIcon", "native message Nobody.RewardPlayerIcon dropped: no object named \"Nobody\""},
	};
	scene->Open();
	// Icon 2 is left waiting for its reward, so a message that got through by mistake would have
	// something to pay and would show in the store.
	Shop::Get().GetPlayerIcon(2);
	Dispatcher(*scene).ShowAdReward(7);
	ClearCalls();
	for(const Message &message : dropped)
	{
		SCOPED_TRACE(std::string(message.object) + "." + message.method);
		log.Clear();
		CallBack(message.object, message.method, "7");
		ASSERT_EQ(scene->harness.Messages().Pending(), 1u);
		scene->harness.Step();
		EXPECT_EQ(log.Count(message.logged), 1);
		EXPECT_EQ(log.Count(""), 1);
		EXPECT_FALSE(scene->store.HasKey("PlayerIconIndexs"));
	}
	EXPECT_EQ(RecordedCalls(), Calls{}) << "a dropped message calls nothing back";

	// The same scene pays the call-back that names the receiver.
	CallBack("MyADManager", "RewardPlayerIcon", "");
	scene->harness.Step();
	EXPECT_EQ(scene->store.GetString("PlayerIconIndexs", ""), R"({"list":[2]})");
}

TEST_F(AbsentActivityOverJni, NothingIsSentPaidOrHidden)
{
	struct Case {
		const char *activity;
		spdlog::level::level_enum level;
		/// The bridge's line for each method, before the method's name or
		/// declaration.
		const char *line;
		bool declared;
	};
	// The two cases differ in how much the bridge can say. With no activity it logs "no activity
	// for SetEmail" at debug level; with an activity lacking the method it warns with the whole
	// declaration, "the activity has no method void SetEmail(String, String, String)".
	const Case cases[] = {
		{"none", spdlog::level::debug, "no activity for ", false},
		{"platform", spdlog::level::warn, "the activity has no method void ", true},
	};
	const char *questions[] = {"SetEmail", "SetMoreGame", "SetPolicy", "SetZhuxiao"};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.activity);
		NewScene();
		// A fatal assertion inside a helper returns from that helper alone, so the test has to ask
		// before it uses the new scene.
		ASSERT_FALSE(HasFatalFailure());
		// What would hide the controls and pay, were the game activity there.
		WatchVideos("MyADManager");
		for(const char *question : questions)
			Answer(question, "-1");
		// Set before the scene opens, because opening is what asks the four service questions.
		SetActivity(c.activity);
		{
			// No activity is only worth a debug line, and those are counted.
			DebugLog debug;
			log.Clear();
			scene->Open();
			// Together with the questions asked on opening, these two clicks cover both kinds of
			// call: a reward video and a service page.
			scene->harness.ClickButton(GameScene::GetButton(1));
			scene->harness.ClickButton("MoreGameBtn");
			scene->harness.RunFor(1.f);
		}

		EXPECT_FALSE(env->ExceptionCheck()) << TakeException();
		EXPECT_EQ(RecordedCalls(), Calls{});
		EXPECT_EQ(scene->harness.Messages().Pending(), 0u);
		EXPECT_FALSE(scene->store.HasKey("PlayerIconIndexs"));
		EXPECT_TRUE(scene->Object(GameScene::GetButton(1)).ActiveSelf());
		// The label keeps the text it had in the scene, since no answer arrived to replace it.
		EXPECT_EQ(scene->Object("EmailLabel").Get<engine::Text>().text, "scene text");
		for(const char *control : {"EmailLabel", "MoreGameBtn", "PolicyBtn", "ZhuxiaoBtn"})
			EXPECT_TRUE(scene->Object(control).ActiveSelf()) << control;

		for(const char *question : questions)
		{
			const std::string line = c.line + std::string(question) + (c.declared ? "(String, String, String)" : "");
			EXPECT_EQ(log.Count(line, c.level), 1) << line;
		}
		for(const char *page : {"RewardPlayerIcon", "MoreGame"})
		{
			const std::string line = c.line + std::string(page) + (c.declared ? "()" : "");
			EXPECT_EQ(log.Count(line, c.level), 1) << line;
		}
		// Four questions and two clicks make 6 warnings. The debug case expects 0 although its
		// lines were found above, because a count without a level leaves debug lines out.
		EXPECT_EQ(log.Count(""), c.level == spdlog::level::warn ? 6 : 0) << "the bridge's lines and nothing else";
	}
}
