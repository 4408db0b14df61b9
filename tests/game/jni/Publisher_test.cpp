// The publisher's controls through the JNI bridge: the screen hooks a panel
// sends on each showing, the service questions with the address Java answers
// to and the "-1" that hides, and presses that open a page once each.
#include "GameJniTest.h"

#include "engine/render/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using gamejni::Calls;
using gamejni::GameJniTest;
using gamejni::GameScene;

namespace {

// The empty subclasses only give each group of tests its own suite name on the shared fixture.
class ScreenHooksOverJni : public GameJniTest {};
class ServiceControlsOverJni : public GameJniTest {};

} // namespace

TEST_F(ScreenHooksOverJni, SendTheirNameOnEachShowingUnlessSkipped)
{
	struct Case {
		const char *name;
		std::function<void(JumpSceneOpenAD &)> set;
		/// What each showing sends, one entry per showing.
		std::vector<Calls> showings;
	};
	const Case cases[] = {
		{"a win panel", [](JumpSceneOpenAD &h) { h.win = true; }, {{{"OpenWin"}}, {{"OpenWin"}}, {{"OpenWin"}}}},
		{"the game UI skipped while its count stays within indexMax",
			[](JumpSceneOpenAD &h) {
				// With index 0 and indexMax 2, three showings stay silent and the fourth sends.
				h.gameUI = true;
				h.isOpen = true;
				h.index = 0;
				h.indexMax = 2;
			},
			{{}, {}, {}, {{"OpenGameUI"}}}},
		{"two hooks, in order, the first skipped once",
			[](JumpSceneOpenAD &h) {
				// isOpen holds back the paus hook on the first showing but not the win hook; the
				// second showing sends both, paus first.
				h.paus = true;
				h.win = true;
				h.isOpen = true;
			},
			{{{"OpenWin"}}, {{"OpenPaus"}, {"OpenWin"}}}},
	};
	scene->Open();
	int panels = 0;
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		// A new panel for each case keeps counts from carrying over and names unique for the
		// lookup in Show.
		const std::string panel = "Panel " + std::to_string(panels++);
		// The flags are set while the panel is still hidden, so they already apply to its first
		// showing.
		c.set(scene->HookPanel(panel));
		for(std::size_t i = 0; i < c.showings.size(); ++i)
		{
			ClearCalls();
			scene->Show(panel);
			EXPECT_EQ(RecordedCalls(), c.showings[i]) << "showing " << i + 1;
		}
	}
	EXPECT_EQ(scene->harness.Messages().Pending(), 0u) << "a hook is not answered";
}

TEST_F(ServiceControlsOverJni, AskWithTheirAddressAndHideOnMinusOne)
{
	struct Control {
		const char *object;
		const char *ask;
		const char *answer;
	};
	const Control controls[] = {{"EmailLabel", "SetEmail", "setEmail"}, {"MoreGameBtn", "SetMoreGame", "setMoreGame"},
		{"PolicyBtn", "SetPolicy", "setPolicy"}, {"ZhuxiaoBtn", "SetZhuxiao", "setZhuxiao"}};
	scene->Open();
	for(const Control &control : controls)
		// "-1" first: the control must come back and take the next answer.
		for(const char *answer : {"-1", "kefu"})
		{
			SCOPED_TRACE(std::string(control.object) + " answered " + answer);
			engine::GameObject &object = scene->Object(control.object);
			// Only a change from hidden to shown asks again. After the "-1" round the control is
			// hidden already, and this changes nothing.
			object.SetActive(false);
			Answer(control.ask, answer);
			ClearCalls();
			object.SetActive(true);
			// The question goes out within SetActive, before any frame runs. For PolicyBtn the
			// record is SetPolicy, PolicyBtn, setPolicy, "-1"; that last argument is the same
			// whatever Java answers.
			EXPECT_EQ(RecordedCalls(), (Calls{{control.ask, control.object, control.answer, "-1"}}));
			// The answer waits in the queue until the next Step. Without it the checks below would
			// say nothing about the answer, so the test stops here.
			ASSERT_EQ(scene->harness.Messages().Pending(), 1u);

			scene->harness.Step();
			const bool unavailable = std::string(answer) == "-1";
			EXPECT_EQ(object.ActiveSelf(), !unavailable);
			if(std::string(control.object) == "EmailLabel")
			{
				EXPECT_EQ(object.Get<engine::Text>().text,
					unavailable ? "scene text" : std::string("客服邮箱：") + answer + GameScene::Domain);
			}
		}
	EXPECT_EQ(log.Count(""), 0);
}

TEST_F(ServiceControlsOverJni, EachPressOpensThePageOnce)
{
	struct Press {
		const char *button;
		const char *page;
	};
	const Press presses[] = {{"MoreGameBtn", "MoreGame"}, {"PolicyBtn", "Policy"}, {"ZhuxiaoBtn", "Zhuxiao"}};
	scene->Open();
	for(const Press &press : presses)
	{
		SCOPED_TRACE(press.button);
		// Shown again: the press handler must not be added twice.
		engine::GameObject &button = scene->Object(press.button);
		button.SetActive(false);
		scene->harness.Step();
		button.SetActive(true);
		scene->harness.Step();
		// Showing the button sent its service question, which would otherwise stand before the
		// pages in the record.
		ClearCalls();

		// Two presses must give two records; a handler added again on the second showing would
		// give four.
		scene->harness.ClickButton(press.button);
		scene->harness.ClickButton(press.button);
		EXPECT_EQ(RecordedCalls(), (Calls{{press.page}, {press.page}}));
	}
	EXPECT_EQ(scene->harness.Messages().Pending(), 0u) << "a page is not answered";
}
