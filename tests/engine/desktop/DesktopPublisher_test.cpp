// The desktop stand-in for the publisher's native layer.
#include "engine/backends/desktop/DesktopPublisher.h"
#include "engine/backends/headless/Harness.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Dispatcher : public Component {
public:
	static constexpr const char *ClassName = "TestDispatcher";
	static void Describe(ClassBuilder<Dispatcher> &b)
	{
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
	Dispatcher *dispatcher = nullptr;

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
	EXPECT_TRUE(harness->GetWorld().Service<NativeBridge>().CallActivity("RewardColor"));
	ASSERT_NE(bridge.Video(), nullptr);
	harness->RunFor(2.f);
	EXPECT_EQ(dispatcher->rewards, 0) << "not before the video ends";
	harness->RunFor(1.5f);
	EXPECT_EQ(dispatcher->rewards, 1);
	EXPECT_EQ(bridge.Video(), nullptr);
	harness->RunFor(5.f);
	EXPECT_EQ(dispatcher->rewards, 1) << "one reward per video";

	bridge.CallActivity("RewardColor");
	harness->Step();
	harness->ClickButton("PublisherVideo/Close");
	harness->RunFor(5.f);
	EXPECT_EQ(dispatcher->rewards, 1);
	EXPECT_EQ(bridge.Video(), nullptr);
}

TEST_F(PublisherTest, OnlyReceiversAreVideosAndServiceQuestionsGetTheConfiguredAnswer)
{
	DesktopPublisherSettings settings;
	settings.answers["SetEmail"] = "help";
	DesktopPublisher &bridge = Make(settings);
	bridge.CallActivity("NotAReceiver");
	bridge.CallActivity("OpenWin");
	EXPECT_EQ(bridge.Video(), nullptr);

	Answered &policy = harness->GetWorld().CreateObject("PolicyBtn").AddComponent<Answered>();
	bridge.CallActivity("SetPolicy", "PolicyBtn", "setPolicy", "-1");
	bridge.CallActivity("SetEmail", "PolicyBtn", "setPolicy", "-1");
	harness->Step();
	EXPECT_EQ(policy.answers, (std::vector<std::string>{"-1", "help"}));
}
