// Messages from Java to scene objects through the registered native entry:
// from the calling thread and from Java's own, with their text intact, and
// dropped (and said so) when nothing receives them.
#include "JniTest.h"

#include "engine/core/Describe.h"
#include "engine/core/World.h"
#include "engine/platform/jni/JniBridge.h"
#include "engine/platform/services/NativeMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Every delivery, as "method:argument".
std::vector<std::string> journal;

// Offers both kinds of entry on one object: OnEmail and OnText are registered as receivers,
// Refresh only as a method. A message may reach the first two but not the third, even though all
// three have the same signature.
class Publisher : public Component {
public:
	static constexpr const char *ClassName = "JniTestPublisher";
	static void Describe(ClassBuilder<Publisher> &b)
	{
		b.Receiver("OnEmail", &Publisher::OnEmail);
		b.Receiver("OnText", &Publisher::OnText);
		b.Method("Refresh", &Publisher::Refresh);
	}
	void OnEmail(std::string email) { journal.push_back("OnEmail:" + email); }
	void OnText(std::string text) { journal.push_back("OnText:" + text); }
	void Refresh(std::string what) { journal.push_back("Refresh:" + what); }
};

class JniMessagesTest : public JniTest {
protected:
	void SetUp() override
	{
		JniTest::SetUp();
		// A failed ASSERT in the base SetUp only returns from that function, so without this check
		// the bridge would be built on a null vm.
		if(HasFatalFailure())
			return;
		// The journal is shared by the whole file, so lines from an earlier test would otherwise
		// show up in this one.
		journal.clear();
		world.CreateObject("Publisher").AddComponent<Publisher>();
		bridge = std::make_unique<JniBridge>(vm, messages, TestSettings());
	}

	// Sends from Java without going through the bridge's CallActivity, so it can pass null names
	// and still works once the bridge is gone. On false the Java exception is still pending, and
	// the test must take it before its next JNI call.
	bool Send(const char *objectName, const char *methodName, const char *argument)
	{
		return CallStatic("com/marchlands/test/TestMessages", "sendMessage", {objectName, methodName, argument});
	}

	World world;
	// Declared before the bridge that feeds it: members are destroyed in reverse order, so the
	// bridge is gone before its queue.
	NativeMessages messages;
	std::unique_ptr<JniBridge> bridge;
};

TEST_F(JniMessagesTest, AServiceAnswerReachesItsReceiverBetweenFrames)
{
	ASSERT_TRUE(bridge->CallActivity("getEmail", "", "", ""));
	// The answer is only queued at this point; the receiver runs inside Deliver, on the thread
	// that calls it.
	EXPECT_EQ(messages.Pending(), 1u);
	EXPECT_TRUE(journal.empty());

	messages.Deliver(world);

	EXPECT_THAT(journal, ElementsAre("OnEmail:someone@example.org"));
	EXPECT_EQ(log.Count(""), 0);
}

TEST_F(JniMessagesTest, TextArrivesAsJavaSentIt)
{
	// The explicit length keeps the embedded NUL: 3 + 1 + 6 = 10 bytes, where a plain literal
	// would end after "nul". The castle lies outside the 16-bit range, so it crosses Java as a
	// surrogate pair.
	const std::string texts[] = {"关卡 3", "", "🏰 castle", std::string("nul\0inside", 10), "Ünïcödé"};
	std::vector<std::string> expected;
	for(const std::string &text : texts)
	{
		// Through the activity, so the text crosses both ways.
		EXPECT_TRUE(bridge->CallActivity("echo", "Publisher", "OnText", text));
		expected.push_back("OnText:" + text);
	}
	messages.Deliver(world);
	EXPECT_EQ(journal, expected);
}

TEST_F(JniMessagesTest, AJavaThreadMaySend)
{
	ASSERT_TRUE(bridge->CallActivity("echoFromThread", "Publisher", "OnEmail", "late@example.org"));
	// Checked without any wait, so the test relies on echoFromThread returning only after its
	// thread has sent.
	EXPECT_EQ(messages.Pending(), 1u);
	messages.Deliver(world);
	EXPECT_THAT(journal, ElementsAre("OnEmail:late@example.org"));
}

TEST_F(JniMessagesTest, MessagesThatReachNoReceiverAreDroppedWithAWarning)
{
	// All three calls succeed, because the object and the receiver are looked up in Deliver and
	// not when the message is sent. A bad target therefore shows only as a warning there, and does
	// not stop the messages queued after it.
	EXPECT_TRUE(bridge->CallActivity("echo", "Publisher", "Refresh", "x"));
	EXPECT_TRUE(bridge->CallActivity("echo", "Nobody", "OnEmail", "x"));
	EXPECT_TRUE(bridge->CallActivity("echo", "Publisher", "OnEmail", "kept@example.org"));

	messages.Deliver(world);

	EXPECT_THAT(journal, ElementsAre("OnEmail:kept@example.org"));
	EXPECT_EQ(log.Count("native message Publisher.Refresh dropped: Refresh is not registered as a receiver"), 1);
	EXPECT_EQ(log.Count("native message Nobody.OnEmail dropped: no object named \"Nobody\""), 1);
	EXPECT_EQ(log.Count(""), 2);
}

TEST_F(JniMessagesTest, ANullNameThrowsInTheJavaCallerAndANullArgumentIsEmpty)
{
	EXPECT_FALSE(Send(nullptr, "OnEmail", "x"));
	// Taking the exception also clears it. Left pending, it would upset the next Send and fail the
	// test in TearDown.
	EXPECT_EQ(TakeException(), "java.lang.NullPointerException: sendMessage: objectName is null");
	EXPECT_FALSE(Send("Publisher", nullptr, "x"));
	EXPECT_EQ(TakeException(), "java.lang.NullPointerException: sendMessage: methodName is null");
	EXPECT_EQ(messages.Pending(), 0u);

	EXPECT_TRUE(Send("Publisher", "OnText", nullptr));
	messages.Deliver(world);
	EXPECT_THAT(journal, ElementsAre("OnText:"));
}

TEST_F(JniMessagesTest, TheNewestLivingBridgeReceives)
{
	NativeMessages other;
	{
		// While this bridge lives it takes every message, and the older one gets none. Its
		// destruction at the end of the block hands receiving back to the first.
		JniBridge newer(vm, other, TestSettings());
		EXPECT_TRUE(Send("Publisher", "OnText", "to the newer"));
		EXPECT_EQ(other.Pending(), 1u);
		EXPECT_EQ(messages.Pending(), 0u);
	}
	EXPECT_TRUE(Send("Publisher", "OnText", "back to the first"));
	EXPECT_EQ(messages.Pending(), 1u);

	bridge.reset();
	// With no bridge left, Send still returns true: the Java caller sees no exception, the message
	// is logged as dropped, and both queues keep the one message they already had.
	EXPECT_TRUE(Send("Publisher", "OnText", "to nobody"));
	EXPECT_EQ(messages.Pending(), 1u);
	EXPECT_EQ(other.Pending(), 1u);
	EXPECT_EQ(log.Count("native message Publisher.OnText dropped: no JNI bridge is listening"), 1);
}

} // namespace
