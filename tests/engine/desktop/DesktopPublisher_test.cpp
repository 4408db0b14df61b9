// The desktop stand-in for the publisher's native layer.
#include "engine/backends/desktop/DesktopPublisher.h"
#include "engine/backends/headless/Harness.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Checks how the desktop publisher answers activity calls: a receiver name starts a video that
// pays through the dispatcher, while a service question sends its answer to a named object. Each
// test calls Make first, which builds the publisher on the harness's world and message queue and
// installs it as the world's bridge. Running the harness then ends videos and delivers answers,
// and the components count what reaches them.
class Dispatcher : public Component {
public:
	static constexpr const char *ClassName = "TestDispatcher";
	static void Describe(ClassBuilder<Dispatcher> &b)
	{
		// Both names are registered, but only one as a receiver, so a test can tell a receiver
		// from a method that merely exists.
		b.Receiver("RewardColor", &Dispatcher::RewardColor).Method("NotAReceiver", &Dispatcher::NotAReceiver);
	}
	void RewardColor(std::string) { ++rewards; }
	void NotAReceiver() {}
	int rewards = 0;
};

class Answered : public Component {
public:
	static constexpr const char *ClassName = "TestAnswered";
	static void Describe(ClassBuilder<Answered> &b) { b.Receiver("setPolicy", &Answered::setPolicy); }
	// Keeps the values in order of arrival, so two answers sent to the same object can be told
	// apart.
	void setPolicy(std::string value) { answers.push_back(value); }
	std::vector<std::string> answers;
};

class PublisherTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		World &world = harness->GetWorld();
		world.CreateObject("Camera").AddComponent<Camera>();
		dispatcher = &world.CreateObject("MyADManager").AddComponent<Dispatcher>();
	}

	// Before the harness, so it outlives the world that may still ask it.
	std::unique_ptr<DesktopPublisher> publisher;
	std::unique_ptr<Harness> harness = std::make_unique<Harness>();
	// Points into the harness's world, which owns the component.
	Dispatcher *dispatcher = nullptr;

	// The fixture keeps ownership, since the harness is handed a plain reference.
	DesktopPublisher &Make(DesktopPublisherSettings settings = {})
	{
		publisher = std::make_unique<DesktopPublisher>(harness->GetWorld(), harness->Messages(), settings);
		harness->UseBridge(*publisher);
		return *publisher;
	}
};

} // namespace

TEST_F(PublisherTest, AWatchedVideoPaysOnceAndAClosedOneNothing)
{
	DesktopPublisher &bridge = Make();
	// Asked through the world's service instead of the local reference, which shows that Make
	// really installed this bridge.
	EXPECT_TRUE(harness->GetWorld().Service<NativeBridge>().CallActivity("RewardColor"));
	ASSERT_NE(bridge.Video(), nullptr);
	harness->RunFor(2.f);
	EXPECT_EQ(dispatcher->rewards, 0) << "not before the video ends";
	// 3.5 s in total. The video's length lies between this and the 2 s checked above.
	harness->RunFor(1.5f);
	EXPECT_EQ(dispatcher->rewards, 1);
	EXPECT_EQ(bridge.Video(), nullptr);
	harness->RunFor(5.f);
	EXPECT_EQ(dispatcher->rewards, 1) << "one reward per video";

	bridge.CallActivity("RewardColor");
	harness->Step();
	harness->ClickButton("PublisherVideo/Close");
	// Runs well past the video's length, so a reward that was only postponed by closing would
	// still show up.
	harness->RunFor(5.f);
	EXPECT_EQ(dispatcher->rewards, 1);
	EXPECT_EQ(bridge.Video(), nullptr);
}

TEST_F(PublisherTest, OnlyReceiversAreVideosAndServiceQuestionsGetTheConfiguredAnswer)
{
	DesktopPublisherSettings settings;
	// Only SetEmail gets a configured answer. SetPolicy has none and the object receives "-1", the
	// same text as its last argument.
	settings.answers["SetEmail"] = "help";
	DesktopPublisher &bridge = Make(settings);
	bridge.CallActivity("NotAReceiver");
	bridge.CallActivity("OpenWin");
	EXPECT_EQ(bridge.Video(), nullptr);

	Answered &policy = harness->GetWorld().CreateObject("PolicyBtn").AddComponent<Answered>();
	bridge.CallActivity("SetPolicy", "PolicyBtn", "setPolicy", "-1");
	bridge.CallActivity("SetEmail", "PolicyBtn", "setPolicy", "-1");
	// The answers are checked after a frame has given the message queue a chance to deliver them.
	harness->Step();
	EXPECT_EQ(policy.answers, (std::vector<std::string>{"-1", "help"}));
}

TEST_F(PublisherTest, TheGameIsPausedWhileAVideoShows)
{
	DesktopPublisher &bridge = Make();
	World &world = harness->GetWorld();
	struct Case {
		const char *name;
		bool closedEarly;
		float scaleBefore;
	};
	for(const Case c : {Case{"watched", false, 1.f}, Case{"closed early", true, .5f}})
	{
		SCOPED_TRACE(c.name);
		// The second case starts from .5, so a bridge that put back a fixed scale of 1 would fail.
		world.SetTimeScale(c.scaleBefore);
		EXPECT_FALSE(bridge.VideoPlaying());
		bridge.CallActivity("RewardColor");
		// True straight after the call, before any frame has run.
		EXPECT_TRUE(bridge.VideoPlaying());
		const double gameTime = world.GetTime().time;
		// The harness's second still counts for the video although game time stands still;
		// otherwise the video could never end.
		harness->RunFor(1.f);
		EXPECT_EQ(world.GetTime().time, gameTime) << "no game time passes under the video";
		if(c.closedEarly)
			harness->ClickButton("PublisherVideo/Close");
		else
			harness->RunFor(2.5f);
		EXPECT_FALSE(bridge.VideoPlaying());
		EXPECT_FLOAT_EQ(world.GetTime().timeScale, c.scaleBefore);
		harness->RunFor(1.f);
		EXPECT_GT(world.GetTime().time, gameTime) << "and the game goes on after it";
	}
	// Two videos but one reward: the first case watched to the end, the second closed early.
	EXPECT_EQ(dispatcher->rewards, 1);

	// A scale the game sets under the video is the one it comes back to.
	world.SetTimeScale(1.f);
	bridge.CallActivity("RewardColor");
	harness->Step();
	// The new scale must be remembered and not applied: one frame later it reads 0 again, and .25
	// returns once the video is over.
	world.SetTimeScale(.25f);
	harness->Step();
	EXPECT_EQ(world.GetTime().timeScale, 0.f);
	harness->RunFor(3.5f);
	EXPECT_FLOAT_EQ(world.GetTime().timeScale, .25f);
}

TEST_F(PublisherTest, NamesTheActivityLacksAreAnsweredFalseAsOnThePhone)
{
	DesktopPublisher &bridge = Make();
	LogCapture log;
	struct Case {
		const char *method;
		// Chooses the overload. The same name can be known in one form and missing in the other,
		// as the SetPolicy and OpenWin rows show.
		bool threeStrings;
		bool answered;
	};
	const Case cases[] = {
		{"OpenWin", false, true},
		{"MoreGame", false, true},
		{"RewardColor", false, true},
		{"OpenWinn", false, false},
		{"NotAReceiver", false, false},
		{"SetPolicy", false, false},
		{"SetPolicy", true, true},
		{"SetPolicyy", true, false},
		{"OpenWin", true, false},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.method);
		const bool answered = c.threeStrings ? bridge.CallActivity(c.method, "PolicyBtn", "setPolicy", "-1")
											 : bridge.CallActivity(c.method);
		EXPECT_EQ(answered, c.answered);
	}
	// One line for each row expected to answer false: OpenWinn, NotAReceiver, SetPolicy without
	// strings, SetPolicyy, and OpenWin with strings.
	EXPECT_EQ(log.Count("the activity has no method"), 5);
	// Asked every frame, a missing name is reported once.
	bridge.CallActivity("OpenWinn");
	EXPECT_EQ(log.Count("the activity has no method void OpenWinn()"), 1);
}
