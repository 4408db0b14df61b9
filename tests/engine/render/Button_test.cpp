// Button clicks: bindings from data then listeners from code, each on its
// own guard, and nothing at all from a button that cannot be clicked; the
// press bindings likewise.
#include "RenderFixture.h"

#include "engine/core/Log.h"
#include "engine/render/Button.h"

#include <gmock/gmock.h>

#include <stdexcept>

using namespace engine;
using render_test::RenderWorld;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// One record shared by the bound methods and the listeners, so a test can check the order across
// both kinds. It outlives a single test, so the Clicks constructor empties it.
std::vector<std::string> journal;

// The entries start with the owner's name, as in "Manager.Add 3", so they show which object was
// reached as well as which method. Fail leaves no entry and throws instead.
class ClickTarget : public Component {
public:
	static constexpr const char *ClassName = "RenderTestClickTarget";
	// Bindings find methods by these strings, so they must match what the tests pass to Bind.
	static void Describe(ClassBuilder<ClickTarget> &b)
	{
		b.Method("Hit", &ClickTarget::Hit).Method("Add", &ClickTarget::Add).Method("Fail", &ClickTarget::Fail);
	}

	void Hit() { journal.push_back(Owner().Name() + ".Hit"); }
	void Add(int amount) { journal.push_back(Owner().Name() + ".Add " + std::to_string(amount)); }
	void Fail() { throw GameError("the shop is closed"); }
};

// The binding names an object and a class, not a component, so the component is looked up from the
// object when the button fires.
Binding Bind(GameObject &target, const char *method, std::vector<Value> args = {})
{
	Binding binding;
	binding.target = &target;
	binding.component = ClickTarget::ClassName;
	binding.method = method;
	binding.args = std::move(args);
	return binding;
}

// Bindings go to a separate object, Manager, while the button sits on Play. That is why journal
// entries begin with "Manager" and log lines with "Play:Button".
class Clicks : public RenderWorld {
protected:
	Clicks() : target(world.CreateObject("Manager")), button(world.CreateObject("Play").AddComponent<Button>())
	{
		journal.clear();
		target.AddComponent<ClickTarget>();
	}

	GameObject &target;
	Button &button;
};

TEST_F(Clicks, BindingsRunInOrderThenListeners)
{
	button.onClick = {Bind(target, "Add", {Value{3}}), Bind(target, "Hit")};
	button.AddListener([] { journal.push_back("first listener"); });
	button.AddListener([] { journal.push_back("second listener"); });
	button.Click();
	EXPECT_THAT(journal, ElementsAre("Manager.Add 3", "Manager.Hit", "first listener", "second listener"));
}

TEST_F(Clicks, AButtonThatCannotBeClickedDoesNothing)
{
	button.onClick = {Bind(target, "Hit")};
	button.AddListener([] { journal.push_back("listener"); });
	// Block and unblock come in pairs so that one case never leaks into the next. The lambdas
	// capture nothing, which lets them convert to plain function pointers.
	struct Case {
		const char *name;
		void (*block)(Button &);
		void (*unblock)(Button &);
	} cases[] = {
		{"not interactable", [](Button &b) { b.interactable = false; }, [](Button &b) { b.interactable = true; }},
		{"disabled", [](Button &b) { b.SetEnabled(false); }, [](Button &b) { b.SetEnabled(true); }},
		{"inactive object", [](Button &b) { b.Owner().SetActive(false); }, [](Button &b) { b.Owner().SetActive(true); }},
	};
	button.onPress = {Bind(target, "Add", {Value{1}})};
	for(const Case &test : cases)
	{
		SCOPED_TRACE(test.name);
		journal.clear();
		test.block(button);
		EXPECT_FALSE(button.ActiveAndInteractable());
		button.Press();
		button.Click();
		EXPECT_THAT(journal, IsEmpty());
		// The same button must fire again once unblocked. This shows that the empty journal came
		// from the block and not from bindings that were never set up. Press adds just its
		// binding's entry; the listener belongs to Click.
		test.unblock(button);
		EXPECT_TRUE(button.ActiveAndInteractable());
		button.Press();
		button.Click();
		EXPECT_THAT(journal, ElementsAre("Manager.Add 1", "Manager.Hit", "listener"));
	}
}

TEST_F(Clicks, AFailingBindingIsLoggedAndTheRestRun)
{
	GameObject &gone = world.CreateObject("Gone");
	gone.AddComponent<ClickTarget>();
	// Gone must still exist when it is bound. It is destroyed and flushed afterwards, so the click
	// meets a binding whose target has vanished.
	button.onClick = {Bind(target, "Fail"), Bind(gone, "Hit"), Bind(target, "Hit")};
	world.Destroy(gone);
	world.Flush();
	button.AddListener([] { journal.push_back("listener"); });
	LogCapture log;
	button.Click();
	EXPECT_THAT(journal, ElementsAre("Manager.Hit", "listener"));
	EXPECT_EQ(log.Count("the shop is closed", spdlog::level::err), 1);
	EXPECT_EQ(log.Count("target object is gone", spdlog::level::err), 1);
	// Two errors are expected, one from Fail throwing and one from the missing target. The third
	// binding and the listener still run.
	EXPECT_EQ(log.Count("Play:Button", spdlog::level::err), 2) << "the log names the button";
}

TEST_F(Clicks, AThrowingListenerDoesNotStopTheNext)
{
	// This is a standard exception and not a GameError, so the guard around a listener has to
	// catch more than the engine's own errors.
	button.AddListener([] { throw std::runtime_error("listener broke"); });
	button.AddListener([] { journal.push_back("next listener"); });
	LogCapture log;
	button.Click();
	EXPECT_THAT(journal, ElementsAre("next listener"));
	EXPECT_EQ(log.Count("listener broke", spdlog::level::err), 1);
}

TEST_F(Clicks, ListenersChangedDuringAClickTakeEffectAfterIt)
{
	Button *self = &button;
	button.AddListener([self] {
		journal.push_back("adds one");
		// The new listener waits for the next click. That click runs "adds one" and "added", and
		// adds a third listener that again has to wait.
		self->AddListener([] { journal.push_back("added"); });
	});
	button.Click();
	EXPECT_THAT(journal, ElementsAre("adds one"));
	journal.clear();
	button.Click();
	EXPECT_THAT(journal, ElementsAre("adds one", "added"));

	// Clearing the list from inside a listener ends the click there.
	button.RemoveAllListeners();
	// The running listener removes itself along with the one queued behind it, so the click has to
	// cope with its list vanishing in the middle of a call.
	button.AddListener([self] {
		journal.push_back("clears");
		self->RemoveAllListeners();
	});
	button.AddListener([] { journal.push_back("never"); });
	journal.clear();
	button.Click();
	EXPECT_THAT(journal, ElementsAre("clears"));
	EXPECT_EQ(button.ListenerCount(), 0u);
}

TEST_F(Clicks, CopiesKeepBindingsIntoTheCopyButNotListeners)
{
	GameObject &prefab = world.CreateTemplate("Dialog");
	GameObject &inner = world.CreateObject("Handler", &prefab);
	inner.AddComponent<ClickTarget>();
	Button &original = prefab.AddComponent<Button>();
	// Both bindings point inside the template, so instantiating has to redirect them to the
	// matching child of the copy.
	original.onClick = {Bind(inner, "Hit")};
	original.onPress = {Bind(inner, "Add", {Value{2}})};
	original.AddListener([] { journal.push_back("template listener"); });

	GameObject &copy = world.Instantiate(prefab);
	copy.SetName("Copy");
	Button &copied = copy.Get<Button>();
	EXPECT_EQ(copied.ListenerCount(), 0u);
	ASSERT_EQ(copied.onClick.size(), 1u);
	// The pointer has to be compared because the journal cannot tell the two apart: the template's
	// child and the copy's child are both called Handler.
	EXPECT_EQ(copied.onClick[0].target.Get(), copy.Find("Handler"));
	ASSERT_EQ(copied.onPress.size(), 1u);
	EXPECT_EQ(copied.onPress[0].target.Get(), copy.Find("Handler"));
	copied.Press();
	copied.Click();
	EXPECT_THAT(journal, ElementsAre("Handler.Add 2", "Handler.Hit"));
}

} // namespace
