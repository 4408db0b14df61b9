// The frame's phase order and the component lifecycle.
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Shared by every component and test here. It lives outside the world, so entries written during
// teardown can still be read, and SetUp must clear it.
std::vector<std::string> journal;

// Writes "label.callback" for each lifecycle call, so a test can compare whole sequences. The
// label is read at the time of the call: one set after AddComponent comes too late for Awake and
// OnEnable, which are journaled as "r".
class Recorder : public Component {
public:
	static constexpr const char *ClassName = "Recorder";
	static void Describe(ClassBuilder<Recorder> &b) { b.Field("label", &Recorder::label); }
	std::string label = "r";

	void Note(const std::string &what) { journal.push_back(label + "." + what); }

protected:
	void Awake() override { Note("Awake"); }
	void OnEnable() override { Note("OnEnable"); }
	void Start() override { Note("Start"); }
	void FixedUpdate() override { Note("FixedUpdate"); }
	void Update() override { Note("Update"); }
	void LateUpdate() override { Note("LateUpdate"); }
	void OnDisable() override { Note("OnDisable"); }
	void OnDestroy() override { Note("OnDestroy"); }
};

// Journals like Recorder but asks for order -100. Lower orders run first, and Recorder sets none.
class Early : public Recorder {
public:
	static constexpr const char *ClassName = "Early";
	static void Describe(ClassBuilder<Early> &b) { b.Order(-100); }
};

// Starts a routine in Update and queues a tween, so phase 5 shows up.
class TimedWork : public Component {
public:
	static constexpr const char *ClassName = "TimedWork";
	static void Describe(ClassBuilder<TimedWork> &b) { b.Method("Ping", &TimedWork::Ping); }
	void Ping() { journal.push_back("delayed"); }
	Routine Work()
	{
		journal.push_back("routine first step");
		co_await NextFrame();
		journal.push_back("routine resumed");
	}

protected:
	// All three kinds of timed work begin in the first frame, so the second frame shows each of
	// them continuing.
	void Start() override
	{
		// The routine runs to its first co_await inside this call, so its first entry is written
		// during Start.
		StartRoutine(Work());
		// The method is looked up by the name given in Describe. A delay of zero still waits: the
		// call arrives in the next frame.
		Invoke("Ping", 0.f);
		// The setter does nothing, as only OnUpdate matters. One second is far longer than the two
		// 0.01 s frames, so the tween is still running in the second.
		GetWorld().GetTweens().Value(Owner(), 0.f, 1.f, 1.f, [](float) {}).OnUpdate([] { journal.push_back("tween"); });
	}
};

// Adds a Recorder in the middle of the Update phase. The flag limits it to one; otherwise each
// frame would add another.
class Adder : public Component {
public:
	static constexpr const char *ClassName = "Adder";
	static void Describe(ClassBuilder<Adder> &) {}

protected:
	void Update() override
	{
		if(!added)
			Owner().AddComponent<Recorder>().label = "added";
		added = true;
	}
	bool added = false;
};

// Destroys its victim during Update and records whether the handle still answers right after the
// call.
class Destroyer : public Component {
public:
	static constexpr const char *ClassName = "Destroyer";
	static void Describe(ClassBuilder<Destroyer> &) {}
	Ref<GameObject> victim;
	bool sawVictimAfterDestroy = false;

protected:
	void Update() override
	{
		// Covers both a victim that was never set and one already gone, since a handle to a
		// destroyed object reads as false.
		if(!victim)
			return;
		GetWorld().Destroy(*victim);
		sawVictimAfterDestroy = victim && victim->IsDestroying();
	}
};

// The owner has no children, so this call throws from inside Update.
class Thrower : public Component {
public:
	static constexpr const char *ClassName = "Thrower";
	static void Describe(ClassBuilder<Thrower> &) {}

protected:
	void Update() override { Owner().Child(7); }
};

class FrameOrder : public ::testing::Test {
protected:
	void SetUp() override
	{
		journal.clear();
		// Out of the way unless a test asks for fixed steps.
		world.SetFixedDeltaTime(10.f);
	}
	World world;
};

} // namespace

TEST_F(FrameOrder, PhasesRunInTheDocumentedOrder)
{
	// The fixed step equals the frame time, so one frame holds one fixed step.
	world.SetFixedDeltaTime(1.f / 60.f);
	GameObject &object = world.CreateObject("a");
	object.AddComponent<Recorder>();
	EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));

	journal.clear();
	world.Step(1.f / 60.f);
	// Not started components get no fixed step, so the first frame starts.
	EXPECT_EQ(journal, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));

	journal.clear();
	world.Step(1.f / 60.f);
	// Just one FixedUpdate: the time of the first frame, when the component had not started, is
	// not made up later.
	EXPECT_EQ(journal, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(FrameOrder, TimedWorkRunsAfterUpdatesAndBeforeLateUpdates)
{
	GameObject &object = world.CreateObject("a");
	object.AddComponent<TimedWork>();
	object.AddComponent<Recorder>();
	world.Step(0.01f);
	journal.clear();
	world.Step(0.01f);
	// TimedWork journals nothing from Update, so the middle entries are the timed phase alone:
	// routines, then delayed calls, then tweens.
	EXPECT_EQ(journal, (std::vector<std::string>{"r.Update", "routine resumed", "delayed", "tween", "r.LateUpdate"}));
}

TEST_F(FrameOrder, ExecutionOrderBeatsCreationOrder)
{
	// "late" is created first, so creation order alone would give the opposite result.
	world.CreateObject("late").AddComponent<Recorder>().label = "late";
	world.CreateObject("early").AddComponent<Early>().label = "early";
	world.Step(0.01f);
	journal.clear();
	world.Step(0.01f);
	// Each phase finishes for all components before the next one begins; a component does not run
	// its whole frame in one go.
	EXPECT_EQ(journal, (std::vector<std::string>{"early.Update", "late.Update", "early.LateUpdate", "late.LateUpdate"}));
}

TEST_F(FrameOrder, ComponentAddedDuringAFrameStartsBeforeItsFirstUpdate)
{
	world.CreateObject("a").AddComponent<Adder>();
	// The Recorder arrives during Update and wakes at once, but gets neither Start nor LateUpdate
	// until the next frame.
	world.Step(0.01f);
	// Awake ran inside AddComponent, before the label was set.
	EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
	journal.clear();
	world.Step(0.01f);
	EXPECT_EQ(journal, (std::vector<std::string>{"added.Start", "added.Update", "added.LateUpdate"}));
}

TEST_F(FrameOrder, DeactivationDisablesAndActivationReenablesWithoutSecondAwake)
{
	GameObject &parent = world.CreateObject("parent");
	GameObject &child = world.CreateObject("child", &parent);
	child.AddComponent<Recorder>();
	world.Step(0.01f);
	journal.clear();

	// Only the parent's own flag changes. The child keeps its flag but is inactive through the
	// hierarchy, and that is what disables its components.
	parent.SetActive(false);
	EXPECT_FALSE(child.ActiveInHierarchy());
	EXPECT_TRUE(child.ActiveSelf());
	world.Step(0.01f);
	parent.SetActive(true);
	world.Step(0.01f);
	// The frame run while inactive adds nothing, and Start is not repeated on the way back.
	EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable", "r.OnEnable", "r.Update", "r.LateUpdate"}));
}

TEST_F(FrameOrder, ObjectCreatedInactiveWakesWhenFirstActivated)
{
	GameObject &object = world.CreateObject("a");
	// Must come before AddComponent, which would otherwise wake the component at once.
	object.SetActive(false);
	object.AddComponent<Recorder>();
	world.Step(0.01f);
	EXPECT_TRUE(journal.empty());
	object.SetActive(true);
	world.Step(0.01f);
	EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(FrameOrder, DestroyedObjectAnswersUntilTheFrameEnds)
{
	GameObject &victim = world.CreateObject("victim");
	world.CreateObject("child", &victim).AddComponent<Recorder>();
	Destroyer &destroyer = world.CreateObject("destroyer").AddComponent<Destroyer>();
	destroyer.victim = &victim;
	Ref<GameObject> ref = &victim;
	// Destroy only marks the victim. Its child still gets LateUpdate, and the teardown follows at
	// the end of this same Step.
	world.Step(0.01f);
	EXPECT_TRUE(destroyer.sawVictimAfterDestroy);
	EXPECT_FALSE(ref);
	EXPECT_EQ(world.Find("victim"), nullptr);
	// The child updated in the frame of its destruction, then was torn down.
	EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate",
						   "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(FrameOrder, RemovedComponentRunsToTheEndOfTheFrame)
{
	GameObject &object = world.CreateObject("a");
	Recorder &recorder = object.AddComponent<Recorder>();
	Ref<Recorder> ref = &recorder;
	world.Step(0.01f);
	journal.clear();
	// Called between frames, the removal waits for the end of the next one, so the component gets
	// one more Update and LateUpdate.
	object.RemoveComponent(recorder);
	EXPECT_TRUE(ref);
	world.Step(0.01f);
	EXPECT_FALSE(ref);
	EXPECT_EQ(object.TryGet<Recorder>(), nullptr);
	EXPECT_EQ(journal, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(FrameOrder, AnExceptionEndsOnlyThatCallback)
{
	LogCapture log;
	world.CreateObject("bad").AddComponent<Thrower>();
	world.CreateObject("good").AddComponent<Recorder>();
	world.Step(0.01f);
	// The log line names object and component class, and appears once. The next check looks for
	// the exception's own message.
	EXPECT_EQ(log.Count("bad:Thrower"), 1);
	EXPECT_EQ(log.Count("no child 7"), 1);
	// "good" was created after "bad", so its LateUpdate shows that both the rest of the phase and
	// the later phases went on.
	EXPECT_NE(std::find(journal.begin(), journal.end(), "r.LateUpdate"), journal.end());
}
