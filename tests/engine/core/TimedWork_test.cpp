// Tweens and delayed calls by name.
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Steps a world by hand to check when tweens and delayed calls run, and what stops them. Tests
// start work through the world's tweens or through Invoke on a Caller, then use Run to advance
// frames, mostly comparing positions and counters afterwards. Caller's methods are registered by
// name in Describe because Invoke looks them up by string. Callbacks capture test locals by
// reference, so those locals must outlive the stepping.
class Caller : public Component {
public:
	static constexpr const char *ClassName = "Caller";
	// Add is registered although it cannot be invoked later: its failure then comes from its
	// argument, not from an unknown name.
	static void Describe(ClassBuilder<Caller> &b)
	{
		b.Method("Ring", &Caller::Ring);
		b.Method("Add", &Caller::Add);
	}
	// Stores the world time instead of a plain count, so a test can check both how often and when
	// the call came.
	void Ring() { rings.push_back(GetWorld().GetTime().time); }
	void Add(int) {}
	std::vector<double> rings;
};

class TimedWork : public ::testing::Test {
protected:
	// A fixed step of 10 s is longer than any run here (the longest is 5 s), so the tests advance
	// by frames alone.
	void SetUp() override { world.SetFixedDeltaTime(10.f); }
	void Run(float seconds, float dt = 0.02f)
	{
		// Adding 0.5 rounds to the nearest frame. Plain truncation would lose one whenever the
		// float quotient lands just below a whole number, such as 14.9999 for 0.3 / 0.02.
		int frames = static_cast<int>(seconds / dt + 0.5f);
		for(int i = 0; i < frames; ++i)
			world.Step(dt);
	}
	World world;
	// Initialised from world, so it must stay declared after it.
	GameObject &object = world.CreateObject("thing");
};

} // namespace

TEST_F(TimedWork, LinearMoveReachesItsTargetAndCompletesOnce)
{
	int completions = 0;
	int updates = 0;
	world.GetTweens().Move(object, {2.f, 4.f, 0.f}, 1.f).OnComplete([&] { ++completions; }).OnUpdate([&] { ++updates; });
	// 25 frames of 0.02 s, half the tween: (2, 4) is then at (1, 2).
	Run(0.5f);
	EXPECT_NEAR(object.Position().x, 1.f, 1e-4f);
	EXPECT_NEAR(object.Position().y, 2.f, 1e-4f);
	Run(1.f);
	EXPECT_EQ(object.Position(), (Vec3{2.f, 4.f, 0.f}));
	EXPECT_EQ(completions, 1);
	// 1 s at 0.02 s per frame gives 50 updates, the completing frame included. The 25 frames run
	// after the end add none.
	EXPECT_EQ(updates, 50);
	EXPECT_EQ(world.GetTweens().Count(), 0u);
}

TEST_F(TimedWork, FourLegPingPongEndsWhereItStarted)
{
	object.SetLocalScale({1.f, 1.f, 1.f});
	bool done = false;
	// Four legs of 0.1 s run 1 to 1.2, back, up again and back, so the completion is due at 0.4 s
	// and not after the first return at 0.2 s.
	world.GetTweens().Scale(object, Vec2{1.2f, 1.2f}, 0.1f).SetLoops(4, LoopType::Yoyo).OnComplete([&] { done = true; });
	Run(0.1f);
	EXPECT_NEAR(object.LocalScale().x, 1.2f, 1e-5f);
	// A target given for x and y only has depth 0.
	EXPECT_EQ(object.LocalScale().z, 0.f);
	Run(0.1f);
	EXPECT_NEAR(object.LocalScale().x, 1.f, 1e-5f);
	EXPECT_FALSE(done);
	Run(0.2f);
	EXPECT_TRUE(done);
	EXPECT_NEAR(object.LocalScale().x, 1.f, 1e-5f);
}

TEST_F(TimedWork, EndlessLoopKeepsGoingUntilKilled)
{
	TweenHandle tween = world.GetTweens().LocalMoveY(object, 1.f, 0.1f).SetLoops(-1, LoopType::Yoyo);
	// 250 frames, or 50 legs of 0.1 s. The handle must still be active after that, and inactive
	// right after Kill, without another step.
	Run(5.f);
	EXPECT_TRUE(tween.Active());
	tween.Kill();
	EXPECT_FALSE(tween.Active());
}

TEST_F(TimedWork, KillingAnObjectsTweensSkipsTheirCompletions)
{
	GameObject &other = world.CreateObject("other");
	int completions = 0;
	world.GetTweens().Move(object, {5.f, 0.f, 0.f}, 1.f).OnComplete([&] { ++completions; });
	world.GetTweens().RotateZ(object, 90.f, 1.f).OnComplete([&] { ++completions; });
	world.GetTweens().Move(other, {5.f, 0.f, 0.f}, 0.2f).OnComplete([&] { ++completions; });
	Run(0.1f);
	// Counts the move and the rotation of this object. The tween on the other object goes on and
	// supplies the single completion expected below.
	EXPECT_EQ(world.GetTweens().Kill(object), 2);
	float stoppedAt = object.Position().x;
	Run(1.f);
	EXPECT_EQ(completions, 1);
	// Exact comparison is fine here: once the tween is dead nothing writes the position again.
	EXPECT_EQ(object.Position().x, stoppedAt);
}

TEST_F(TimedWork, StartValueIsTakenAfterTheDelay)
{
	world.GetTweens().Move(object, {10.f, 0.f, 0.f}, 0.2f).SetDelay(0.2f);
	object.SetPosition({4.f, 0.f, 0.f});
	Run(0.3f);
	// 0.1 s into a 0.2 s move from 4 to 10 is 7. A start value taken when the tween was made, at
	// 0, would give 5.
	EXPECT_NEAR(object.Position().x, 7.f, 1e-4f);
}

TEST_F(TimedWork, AThrowingActionKillsOnlyItsTween)
{
	LogCapture log;
	GameObject &other = world.CreateObject("other");
	// The object has no children, so asking for index 2 throws out of the update callback.
	world.GetTweens().Move(object, {1.f, 0.f, 0.f}, 1.f).OnUpdate([&] { object.Child(2); });
	world.GetTweens().Move(other, {1.f, 0.f, 0.f}, 0.2f);
	Run(0.4f);
	EXPECT_EQ(log.Count("tween of thing"), 1);
	EXPECT_EQ(other.Position().x, 1.f);
	// The throw comes in the first frame, at about x = 0.02. Had the tween survived the run it
	// would be near 0.4.
	EXPECT_LT(object.Position().x, 0.1f);
}

TEST_F(TimedWork, TweenOfADestroyedObjectEndsSilently)
{
	int completions = 0;
	world.GetTweens().Move(object, {1.f, 0.f, 0.f}, 0.2f).OnComplete([&] { ++completions; });
	world.Destroy(object);
	Run(0.5f);
	EXPECT_EQ(completions, 0);
	EXPECT_EQ(world.GetTweens().Count(), 0u);
}

TEST_F(TimedWork, DelayedCallByNameRunsOnceWhenDue)
{
	Caller &caller = object.AddComponent<Caller>();
	caller.Invoke("Ring", 0.5f);
	EXPECT_TRUE(caller.IsInvoking("Ring"));
	Run(0.4f);
	EXPECT_TRUE(caller.rings.empty());
	// Goes on to 0.6 s, past the due time, so the recorded 0.5 shows the call was not late.
	Run(0.2f);
	ASSERT_EQ(caller.rings.size(), 1u);
	EXPECT_NEAR(caller.rings[0], 0.5, 1e-4);
	EXPECT_FALSE(caller.IsInvoking("Ring"));
}

TEST_F(TimedWork, DelayedCallErrorsNameTheClassAndTheMethod)
{
	Caller &caller = object.AddComponent<Caller>();
	try
	{
		caller.Invoke("Rnig", 1.f);
		FAIL() << "an unknown name must be an error";
	}
	catch(const GameError &error)
	{
		EXPECT_STREQ(error.what(), "class Caller has no method named \"Rnig\"");
	}
	EXPECT_THROW(caller.Invoke("Add", 1.f), GameError) << "a method with arguments cannot be invoked later";
}

TEST_F(TimedWork, CancelledAndOrphanedDelayedCallsNeverRun)
{
	Caller &caller = object.AddComponent<Caller>();
	caller.Invoke("Ring", 0.1f);
	caller.CancelInvoke("Ring");
	GameObject &doomed = world.CreateObject("doomed");
	doomed.AddComponent<Caller>().Invoke("Ring", 0.1f);
	world.Destroy(doomed);
	Run(0.5f);
	EXPECT_TRUE(caller.rings.empty());
}

TEST_F(TimedWork, KillingEveryTweenFromACompletionIsSafe)
{
	GameObject &other = world.CreateObject("other");
	int completions = 0;
	// Both tweens end in the same step, and this completion comes first. KillAll therefore runs
	// while the world is still working through its tweens.
	world.GetTweens().Move(object, {1.f, 0.f, 0.f}, 0.1f).OnComplete([&] {
		++completions;
		world.GetTweens().KillAll();
	});
	world.GetTweens().Move(other, {1.f, 0.f, 0.f}, 0.1f).OnComplete([&] { ++completions; });
	Run(0.3f);
	EXPECT_EQ(completions, 1) << "the second tween was killed before its completion";
	EXPECT_EQ(world.GetTweens().Count(), 0u);
}

TEST_F(TimedWork, KillingTheScenesTweensSparesTemplatesAndRunsNoCompletion)
{
	GameObject &child = world.CreateObject("child", &object);
	GameObject &model = world.CreateTemplate("model");
	int completions = 0;
	world.GetTweens().Move(object, {1.f, 0.f, 0.f}, 0.1f).OnComplete([&] {
		// The two are the child's move and this object's rotation. The tween whose completion is
		// running is not counted, nor is the one on the template.
		++completions;
		// From a completion, as the game's camera return does.
		EXPECT_EQ(world.GetTweens().KillInScene(), 2);
	});
	world.GetTweens().LocalMoveY(child, 1.f, 0.2f).OnComplete([&] { ++completions; });
	world.GetTweens().RotateZ(object, 90.f, 0.2f).OnComplete([&] { ++completions; });
	TweenHandle kept = world.GetTweens().Scale(model, Vec2{2.f, 2.f}, 5.f);
	Run(0.3f);
	EXPECT_EQ(completions, 1);
	EXPECT_LT(child.LocalPosition().y, 1.f);
	EXPECT_TRUE(kept.Active());
	// Zero although the template's 5 s tween is still active, which shows it is left out of the
	// count too.
	EXPECT_EQ(world.GetTweens().KillInScene(), 0);
}
