// The publisher's controls against the recording native layer: the screen
// hooks a panel sends on each showing, the customer-service label and the
// three service buttons with the answers the native layer may give, presses
// that do not pile up, and a native layer that is not there.
#include "PublisherScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using adstest::PublisherScene;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

using Calls = std::vector<std::string>;

} // namespace

// Drives the publisher's controls by showing, hiding and clicking them, and compares the bridge's
// record with what each action should send. Activating an object makes its component call the
// activity at once, without a step; an answer is posted back to the asking object by name and
// takes effect on the next step. Loading the scene makes the service controls ask as well, so
// tests that expect exact calls clear the record first. The hook cases are table rows that list
// the calls of successive showings of one panel.
TEST(ScreenHooks, EachShowingSendsTheSetHooksUnlessSkipped)
{
	struct Case {
		const char *name;
		std::function<void(JumpSceneOpenAD &)> set;
		/// What each showing sends, one entry per showing.
		std::vector<Calls> showings;
	};
	const Case cases[] = {
		{"a win panel", [](JumpSceneOpenAD &h) { h.win = true; }, {{"OpenWin"}, {"OpenWin"}, {"OpenWin"}}},
		{"the game UI skipped while its count stays within indexMax",
			[](JumpSceneOpenAD &h) {
				h.gameUI = true;
				h.isOpen = true;
				h.index = 0;
				// The showings raise index to 1, 2 and 3. The third goes past 2 and clears isOpen
				// but is still skipped itself, so the fourth is the first to send.
				h.indexMax = 2;
			},
			{{}, {}, {}, {"OpenGameUI"}, {"OpenGameUI"}}},
		{"isOpen skips only the first of several hooks",
			[](JumpSceneOpenAD &h) {
				// The skip falls on OpenPaus, which comes before OpenWin in the sending order; by
				// the second showing isOpen is cleared and both go out.
				h.paus = true;
				h.win = true;
				h.isOpen = true;
			},
			{{"OpenWin"}, {"OpenPaus", "OpenWin"}}},
		{"every hook, in order",
			[](JumpSceneOpenAD &h) {
				// Twelve flags give twelve calls in one showing. The bridge knows only three of
				// these methods, but it records the others too.
				h.scene = h.paus = h.homePage = h.gameUI = h.playerDeath = h.set = true;
				h.quit = h.chapter = h.win = h.lose = h.difficultySelect = h.shop = true;
			},
			{{"OpenPlayScene", "OpenPaus", "HomePage", "OpenGameUI", "PlayerDeath", "OpenSet", "OpenQuit", "OpenChapter",
				"OpenWin", "OpenLose", "OpenDifficultySelect", "OpenShop"}}},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		PublisherScene scene;
		scene.Open();
		// The panel is still hidden, so the flags are in place before its first showing sends
		// anything.
		c.set(scene.HookPanel("Panel"));
		for(std::size_t i = 0; i < c.showings.size(); ++i)
		{
			// Each entry lists one showing's calls, not the running total.
			scene.harness.Bridge().ClearCalls();
			scene.Show("Panel");
			EXPECT_THAT(scene.Methods(), ElementsAreArray(c.showings[i])) << "showing " << i + 1;
			for(const engine::BridgeCall &call : scene.harness.Bridge().Calls())
				EXPECT_FALSE(call.withArguments) << call;
		}
	}

	// Watches the counter itself over the same three skipped showings as in the table.
	PublisherScene scene;
	scene.Open();
	JumpSceneOpenAD &hook = scene.HookPanel("Panel");
	hook.gameUI = hook.isOpen = true;
	hook.indexMax = 2;
	for(int showing = 1; showing <= 3; ++showing)
	{
		scene.Show("Panel");
		EXPECT_EQ(hook.index, showing);
		EXPECT_EQ(hook.isOpen, showing < 3) << "cleared on the third showing";
	}
}

TEST(ServiceControls, AskOnEveryShowingAndHideOnlyOnMinusOne)
{
	struct Control {
		const char *object;
		const char *ask;
		const char *answer;
	};
	const Control controls[] = {{"EmailLabel", "SetEmail", "setEmail"}, {"MoreGameBtn", "SetMoreGame", "setMoreGame"},
		{"PolicyBtn", "SetPolicy", "setPolicy"}, {"ZhuxiaoBtn", "SetZhuxiao", "setZhuxiao"}};
	for(const Control &control : controls)
		for(const char *answer : {"-1", "1", "kefu"})
		{
			SCOPED_TRACE(std::string(control.object) + " answered " + answer);
			PublisherScene scene;
			scene.Open();
			engine::GameObject &object = scene.Object(control.object);
			object.SetActive(false);
			// Clears what loading sent, so the record holds the single ask of the showing that
			// follows.
			scene.harness.Bridge().ClearCalls();
			object.SetActive(true);
			// The ask passes the object's own name and the method to answer with, which is how the
			// posted answer below finds its way back.
			EXPECT_THAT(scene.harness.Bridge().Calls(),
				ElementsAre(engine::BridgeCall{control.ask, true, control.object, control.answer, "-1", true}));

			scene.harness.PostNative(control.object, control.answer, answer);
			scene.harness.Step();
			// Only the exact text "-1" hides the control; "1" and "kefu" both leave it shown.
			bool unavailable = std::string(answer) == "-1";
			EXPECT_EQ(object.ActiveSelf(), !unavailable);
			if(std::string(control.object) == "EmailLabel")
			{
				// A refused label keeps its placed text; otherwise the answer goes between the
				// prefix and the domain.
				EXPECT_EQ(object.Get<engine::Text>().text,
					unavailable ? "scene text" : std::string("客服邮箱：") + answer + PublisherScene::Domain);
				EXPECT_FALSE(object.Get<engine::Button>().Enabled()) << "the label is not a control";
			}
		}
}

TEST(ServiceControls, PressesOpenThePageOncePerPressHoweverOftenShown)
{
	PublisherScene scene;
	scene.Open();
	engine::GameObject &button = scene.Object("MoreGameBtn");
	// A second showing, which would add a second listener if each showing added one; two presses
	// would then send four calls.
	button.SetActive(false);
	scene.harness.Step();
	button.SetActive(true);
	scene.harness.Step();
	scene.harness.Bridge().ClearCalls();

	scene.harness.ClickButton("MoreGameBtn");
	scene.harness.ClickButton("MoreGameBtn");
	EXPECT_THAT(scene.Methods(), ElementsAre("MoreGame", "MoreGame"));
	EXPECT_EQ(button.Get<engine::Button>().ListenerCount(), 1u);

	scene.harness.Bridge().ClearCalls();
	scene.harness.ClickButton("PolicyBtn");
	scene.harness.ClickButton("ZhuxiaoBtn");
	EXPECT_THAT(scene.Methods(), ElementsAre("Policy", "Zhuxiao"));
}

TEST(ServiceControls, WithoutTheNativeLayerTheControlsStayAsPlaced)
{
	for(bool activity : {false, true})
	{
		SCOPED_TRACE(activity ? "an activity without the methods" : "no activity");
		// Knows no methods, and is declared before the scene so that it outlives the world that
		// points to it.
		engine::RecordingBridge bare;
		bare.SetActivityPresent(activity);
		PublisherScene scene;
		// Must replace the harness's bridge before Open(), because the controls already ask while
		// the scene loads.
		scene.harness.GetWorld().SetService<engine::NativeBridge>(&bare);
		scene.Open();
		scene.harness.ClickButton("MoreGameBtn");
		scene.harness.ClickButton("PolicyBtn");

		EXPECT_EQ(scene.Object("EmailLabel").Get<engine::Text>().text, "scene text");
		for(const char *control : {"EmailLabel", "MoreGameBtn", "PolicyBtn", "ZhuxiaoBtn"})
			EXPECT_TRUE(scene.Object(control).ActiveSelf()) << control;
		// Without at least one recorded call the loop below would check nothing.
		ASSERT_FALSE(bare.Calls().empty());
		for(const engine::BridgeCall &call : bare.Calls())
			EXPECT_FALSE(call.answered) << call;
	}
}

TEST(ReturnHome, LoadsTheGameSceneAgain)
{
	PublisherScene scene;
	scene.Open();
	std::uint64_t loads = scene.world.LoadCount();
	// Forgets the first load's asks, so a SetEmail found afterwards comes from the new scene.
	scene.harness.Bridge().ClearCalls();
	scene.harness.ClickButton("HomeBtn");
	EXPECT_EQ(scene.world.LoadCount(), loads + 1);
	EXPECT_THAT(scene.Methods(), ::testing::Contains("SetEmail")) << "the new scene asks again";
}
