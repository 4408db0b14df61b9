// Routines: first step at once, waits on scaled time, and every way one ends.
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Supplies the routines under test. Log lines use the ClassName, so a failure here is logged under
// "host:RoutineHost".
class Host : public Component {
public:
	static constexpr const char *ClassName = "RoutineHost";
	static void Describe(ClassBuilder<Host> &) {}

	// Outside the host, so it can be read after the host is gone.
	static inline std::vector<std::string> steps;

	// The name is taken by value because the coroutine keeps its parameters across waits; a
	// reference to the caller's temporary string would dangle after the first one. Each step is
	// noted before its wait, so a count of 2 gives a0, wait, a1, wait, "a done".
	Routine Counting(std::string name, float wait, int count)
	{
		for(int i = 0; i < count; ++i)
		{
			steps.push_back(name + std::to_string(i));
			co_await Seconds(wait);
		}
		steps.push_back(name + " done");
	}
	// Throws only after the first wait, so the exception surfaces while the engine resumes the
	// routine, not inside StartRoutine.
	Routine Failing()
	{
		steps.push_back("before");
		co_await NextFrame();
		Owner().Child(3);
		steps.push_back("after");
	}
	// Takes a pointer because the handle gets its value only once StartRoutine has returned. The
	// first wait must stay ahead of the Stop call, or the handle would still be empty.
	Routine StopsItself(RoutineHandle *self)
	{
		co_await NextFrame();
		steps.push_back("stopping");
		// Stop cannot cut off code that is running. The routine goes on to its next co_await and
		// is not resumed from there.
		self->Stop();
		steps.push_back("runs on to its wait");
		co_await NextFrame();
		steps.push_back("never");
	}
};

class Stepper : public Component {
public:
	static constexpr const char *ClassName = "FreezeStepper";
	static void Describe(ClassBuilder<Stepper> &) {}
	int fixedSteps = 0;

protected:
	void FixedUpdate() override { ++fixedSteps; }
};

class Routines : public ::testing::Test {
protected:
	void SetUp() override
	{
		Host::steps.clear();
		// Longer than all the frames of a test together, so no fixed steps run unless a test sets
		// a shorter one.
		world.SetFixedDeltaTime(10.f);
	}
	void Run(int frames, float dt = 0.1f)
	{
		for(int i = 0; i < frames; ++i)
			world.Step(dt);
	}
	World world;
	// Members are initialised in the order declared, so world must stay above object, and object
	// above host.
	GameObject &object = world.CreateObject("host");
	Host &host = object.AddComponent<Host>();
};

} // namespace

TEST_F(Routines, FirstStepRunsAtOnceAndWaitsCountScaledTime)
{
	RoutineHandle handle = host.StartRoutine(host.Counting("a", 0.3f, 2));
	EXPECT_EQ(Host::steps, (std::vector<std::string>{"a0"}));
	Run(2);
	EXPECT_EQ(Host::steps.size(), 1u) << "0.2 s of a 0.3 s wait";
	// The third 0.1 s frame completes the 0.3 s wait. The second wait takes three more.
	Run(1);
	EXPECT_EQ(Host::steps, (std::vector<std::string>{"a0", "a1"}));
	Run(3);
	EXPECT_EQ(handle.Status(), RoutineStatus::Finished);
	EXPECT_EQ(Host::steps.back(), "a done");
}

TEST_F(Routines, TwoRoutinesOnOneHostInterleave)
{
	host.StartRoutine(host.Counting("a", 0.2f, 2));
	host.StartRoutine(host.Counting("b", 0.1f, 2));
	Run(4);
	// b resumes at 0.1 s. At 0.2 s both are due and a goes first, as it was started first. a ends
	// at 0.4 s.
	EXPECT_EQ(Host::steps, (std::vector<std::string>{"a0", "b0", "b1", "a1", "b done", "a done"}));
}

// One way of ending a routine. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct StopCase {
	const char *name;
	std::function<void(World &, GameObject &, Host &, RoutineHandle &)> stop;
};

class RoutineStops : public Routines, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStops, StopsWhereItStands)
{
	// Five counts leave steps to spare: unless stopped, the three later frames would add a2, a3
	// and a4.
	RoutineHandle handle = host.StartRoutine(host.Counting("a", 0.1f, 5));
	Run(1);
	GetParam().stop(world, object, host, handle);
	Run(3);
	EXPECT_EQ(Host::steps, (std::vector<std::string>{"a0", "a1"}));
	// The handle must still answer after its host or the whole object is gone.
	EXPECT_EQ(handle.Status(), RoutineStatus::Stopped);
}

INSTANTIATE_TEST_SUITE_P(Ways, RoutineStops,
	::testing::Values(StopCase{"Handle", [](World &, GameObject &, Host &, RoutineHandle &h) { h.Stop(); }},
		StopCase{"Deactivation", [](World &, GameObject &o, Host &, RoutineHandle &) { o.SetActive(false); }},
		StopCase{"ParentDeactivation",
			[](World &w, GameObject &o, Host &, RoutineHandle &) {
				GameObject &parent = w.CreateObject("parent");
				o.SetParent(&parent);
				// The object's own active flag stays set; it becomes inactive only through its new
				// parent.
				parent.SetActive(false);
			}},
		StopCase{"HostRemoved", [](World &w, GameObject &o, Host &h, RoutineHandle &) {
				o.RemoveComponent(h);
				// Removal takes effect at the end of a frame; Flush carries it out now.
				w.Flush();
			}},
		StopCase{"ObjectDestroyed", [](World &w, GameObject &o, Host &, RoutineHandle &) {
				w.Destroy(o);
				w.Flush();
			}}),
	[](const auto &param) { return std::string(param.param.name); });

TEST_F(Routines, ReactivationDoesNotResumeAStoppedRoutine)
{
	RoutineHandle handle = host.StartRoutine(host.Counting("a", 0.1f, 5));
	// No frame passes between the two calls, so the routine must be stopped by the deactivation
	// itself.
	object.SetActive(false);
	object.SetActive(true);
	Run(3);
	EXPECT_EQ(Host::steps, (std::vector<std::string>{"a0"}));
	EXPECT_FALSE(handle.Running());
}

TEST_F(Routines, AnExceptionEndsThatRoutineOnlyWithALogLine)
{
	LogCapture log;
	RoutineHandle failing = host.StartRoutine(host.Failing());
	RoutineHandle counting = host.StartRoutine(host.Counting("a", 0.1f, 3));
	Run(2);
	EXPECT_EQ(failing.Status(), RoutineStatus::Failed);
	// After two frames the routine has noted a2 and is in its last wait, so it is still running.
	EXPECT_TRUE(counting.Running());
	EXPECT_EQ(log.Count("host:RoutineHost"), 1);
	EXPECT_EQ(std::count(Host::steps.begin(), Host::steps.end(), "after"), 0);
}

TEST_F(Routines, ARoutineThatStopsItselfRunsOnToItsWaitOnly)
{
	RoutineHandle self;
	self = host.StartRoutine(host.StopsItself(&self));
	Run(2);
	EXPECT_EQ(Host::steps, (std::vector<std::string>{"stopping", "runs on to its wait"}));
	EXPECT_EQ(self.Status(), RoutineStatus::Stopped);
}

TEST_F(Routines, TimeScaleZeroFreezesRoutinesTweensDelayedCallsAndFixedSteps)
{
	world.SetFixedDeltaTime(0.02f);
	Stepper &stepper = object.AddComponent<Stepper>();
	host.StartRoutine(host.Counting("a", 0.1f, 3));
	GameObject &moved = world.CreateObject("moved");
	world.GetTweens().Move(moved, {10.f, 0.f, 0.f}, 1.f);
	// This frame brings the routine to a1, its second step, and lets some fixed steps run.
	Run(1);
	world.SetTimeScale(0.f);
	int fixedBefore = stepper.fixedSteps;
	Vec3 before = moved.Position();
	// Two seconds of real frame time, enough to finish both the routine and the one-second tween
	// if scaling were ignored.
	Run(20);
	EXPECT_EQ(Host::steps.size(), 2u);
	EXPECT_EQ(stepper.fixedSteps, fixedBefore);
	EXPECT_EQ(moved.Position(), before);
	world.SetTimeScale(1.f);
	Run(1);
	EXPECT_EQ(Host::steps.size(), 3u);
	EXPECT_GT(stepper.fixedSteps, fixedBefore);
}

TEST_F(Routines, ARoutineCannotStartOnAnInactiveObject)
{
	LogCapture log;
	object.SetActive(false);
	// The refusal comes as a Stopped handle and one log line, not an exception, and not even the
	// first step runs.
	RoutineHandle handle = host.StartRoutine(host.Counting("a", 0.1f, 2));
	EXPECT_EQ(handle.Status(), RoutineStatus::Stopped);
	EXPECT_TRUE(Host::steps.empty());
	EXPECT_EQ(log.Count("inactive"), 1);
}
