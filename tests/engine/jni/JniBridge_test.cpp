// Calls into the activity through a real JVM: what arrives, what answers
// false, and that no call leaves an exception or a local reference behind.
#include "JniTest.h"

#include "engine/platform/jni/JniBridge.h"
#include "engine/platform/services/NativeMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using ::testing::HasSubstr;

namespace {

using Calls = std::vector<std::vector<std::string>>;

// Drives the bridge against a Java test activity and checks both sides: the calls the activity
// recorded, and the answer, log lines and exception state left in native code. A call goes from
// CallActivity to a Java method picked by name and by shape, with no arguments or three strings.
// The fixture builds a bridge from the test settings once the base class has set up the JVM. Some
// tests make further bridges with changed settings on the same JVM and message queue.
class JniBridgeTest : public JniTest {
protected:
	// A fatal failure in the base SetUp returns only from that function, so it has to be asked
	// about here before the bridge uses the JVM.
	void SetUp() override
	{
		JniTest::SetUp();
		if(!HasFatalFailure())
			bridge = std::make_unique<JniBridge>(vm, messages, TestSettings());
	}

	// An empty part matches any line, so Warnings("") is the total number of warnings.
	int Warnings(const std::string &part) const { return log.Count(part); }

	NativeMessages messages;
	// Declared after messages so that it is destroyed first: it was given that queue.
	std::unique_ptr<JniBridge> bridge;
};

TEST_F(JniBridgeTest, CallsArriveWithTheirTextExactly)
{
	struct Case {
		std::string a;
		std::string b;
		std::string c;
	};
	// The last row passes the length 10 because a string built from the bare literal would end at
	// the embedded nul, after three characters.
	const Case cases[] = {
		{"level", "关卡", "score"},
		{"", "", ""},
		// Outside the BMP, where modified UTF-8 and UTF-8 part ways.
		{"🏰 castle", "🎖️", "𠀋"},
		{std::string("nul\0inside", 10), "Ünïcödé", "tab\tand\nnewline"},
	};
	ASSERT_TRUE(bridge->CallActivity("rateApp"));
	// Each recorded call is a list with the method name first, so a call without arguments has one
	// entry and share has four.
	Calls expected = {{"rateApp"}};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.b);
		EXPECT_TRUE(bridge->CallActivity("share", c.a, c.b, c.c));
		expected.push_back({"share", c.a, c.b, c.c});
	}
	EXPECT_EQ(RecordedCalls(), expected);
	EXPECT_EQ(Warnings(""), 0);
}

TEST_F(JniBridgeTest, CallsThatCannotBeMadeAnswerFalseAndNameTheReason)
{
	struct Case {
		const char *method;
		bool withArguments;
		std::string b;
		const char *warning;
	};
	// Only the second argument varies, which is why both encoding errors name argument 2. "\xC3"
	// opens a two-byte sequence that never finishes; "\xED\xA0\x80" spells the surrogate U+D800,
	// which UTF-8 does not allow.
	const Case cases[] = {
		{"vanish", false, "", "the activity has no method void vanish()"},
		{"rateApp", true, "", "the activity has no method void rateApp(String, String, String)"},
		{"share", false, "", "the activity has no method void share()"},
		// Same names with another return type, or static.
		{"score", false, "", "the activity has no method void score()"},
		{"rateAppStatic", false, "", "the activity has no method void rateAppStatic()"},
		{"", false, "", "\"\" is not an activity method name"},
		{"share now", true, "", "\"share now\" is not an activity method name"},
		{"rateApp()", false, "", "\"rateApp()\" is not an activity method name"},
		{"share", true, "\xC3", "argument 2 of share is not valid UTF-8"},
		{"share", true, "\xED\xA0\x80", "argument 2 of share is not valid UTF-8"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.warning);
		// Needed for each row, since the total below must be exactly one.
		log.Clear();
		bool answered =
			c.withArguments ? bridge->CallActivity(c.method, "a", c.b, "c") : bridge->CallActivity(c.method);
		EXPECT_FALSE(answered);
		EXPECT_FALSE(env->ExceptionCheck());
		EXPECT_EQ(Warnings(c.warning), 1);
		// Together with the line above: the expected warning and nothing besides it.
		EXPECT_EQ(Warnings(""), 1);
	}
	// Nothing arrived, not even from the rows where share exists and only its text was bad.
	EXPECT_EQ(RecordedCalls(), Calls{});
	// The JVM is still fine to use.
	EXPECT_TRUE(bridge->CallActivity("rateApp"));
}

TEST_F(JniBridgeTest, AMissingMethodIsReportedOncePerShape)
{
	// Six calls in two shapes make two warnings. The shape counts as part of the name, so the
	// first report does not silence the second.
	for(int i = 0; i < 3; ++i)
	{
		EXPECT_FALSE(bridge->CallActivity("vanish"));
		EXPECT_FALSE(bridge->CallActivity("vanish", "a", "b", "c"));
	}
	EXPECT_EQ(Warnings("no method void vanish()"), 1);
	EXPECT_EQ(Warnings("no method void vanish(String, String, String)"), 1);
	EXPECT_EQ(Warnings(""), 2);
}

TEST_F(JniBridgeTest, WithoutAnActivityNothingIsCalled)
{
	ASSERT_TRUE(SetLogLevel("debug"));
	SetActivityPresent(false);
	EXPECT_FALSE(bridge->CallActivity("rateApp"));
	EXPECT_FALSE(bridge->CallActivity("share", "a", "b", "c"));
	// Put back before the checks, so the debug level does not carry over into later tests.
	SetLogLevel("info");

	EXPECT_EQ(RecordedCalls(), Calls{});
	EXPECT_FALSE(env->ExceptionCheck());
	// The app is merely in the background: a debug line, no warning.
	EXPECT_EQ(log.Count("no activity for rateApp", spdlog::level::debug), 1);
	EXPECT_EQ(log.Count("no activity for share", spdlog::level::debug), 1);
	EXPECT_EQ(Warnings(""), 0);

	SetActivityPresent(true);
	// The same bridge works again, so it must look for the activity at each call and not keep the
	// one it found first.
	EXPECT_TRUE(bridge->CallActivity("rateApp"));
	EXPECT_EQ(RecordedCalls(), Calls{{"rateApp"}});
}

TEST_F(JniBridgeTest, AThrowingMethodAnswersFalseAndTheJvmStaysUsable)
{
	EXPECT_FALSE(bridge->CallActivity("openStore"));
	EXPECT_FALSE(env->ExceptionCheck());
	EXPECT_EQ(
		Warnings("activity method void openStore() threw java.lang.RuntimeException: the store page is broken"), 1);

	EXPECT_TRUE(bridge->CallActivity("rateApp"));
	EXPECT_TRUE(bridge->CallActivity("share", "a", "b", "c"));
	// openStore is in the list because the activity records the call before it throws. False
	// therefore does not mean that the method never ran.
	EXPECT_EQ(RecordedCalls(), (Calls{{"openStore"}, {"rateApp"}, {"share", "a", "b", "c"}}));
}

TEST_F(JniBridgeTest, AnExceptionPendingBeforeTheCallIsLeftToTheCaller)
{
	// Leaves the Java exception pending on purpose. JNI allows hardly any calls in that state, so
	// the bridge has to refuse instead of clearing an exception it did not cause.
	ASSERT_FALSE(CallStatic("com/marchlands/test/TestActivity", "fail", {}));
	EXPECT_FALSE(bridge->CallActivity("rateApp"));
	EXPECT_EQ(Warnings("cannot call rateApp: a Java exception is pending on this thread"), 1);
	EXPECT_EQ(TakeException(), "java.lang.IllegalStateException: failed on purpose");
	EXPECT_EQ(RecordedCalls(), Calls{});
}

TEST_F(JniBridgeTest, TheActivityMayComeFromAStaticGetter)
{
	JniBridgeSettings settings = TestSettings();
	settings.activityGetter = "current";
	JniBridge fromGetter(vm, messages, settings);
	EXPECT_TRUE(fromGetter.CallActivity("share", "关卡", "b", "c"));
	SetActivityPresent(false);
	EXPECT_FALSE(fromGetter.CallActivity("rateApp"));
	EXPECT_EQ(RecordedCalls(), (Calls{{"share", "关卡", "b", "c"}}));

	settings.activityGetter = "failingCurrent";
	// Making the bridge succeeds although the getter throws: the getter is run for a call, not at
	// construction.
	JniBridge failing(vm, messages, settings);
	EXPECT_FALSE(failing.CallActivity("rateApp"));
	EXPECT_FALSE(env->ExceptionCheck());
	EXPECT_EQ(Warnings("com/marchlands/test/TestActivity.failingCurrent() threw java.lang.IllegalStateException: "
					   "no window yet"),
		1);
}

TEST_F(JniBridgeTest, SettingsThatNameNothingAreRefusedByName)
{
	struct Case {
		// A plain function pointer, so the lambdas in the table must not capture anything.
		void (*change)(JniBridgeSettings &);
		const char *error;
	};
	const Case cases[] = {
		{[](JniBridgeSettings &s) { s.activityClass = "com/marchlands/test/Missing"; },
			"class com/marchlands/test/Missing not found"},
		{[](JniBridgeSettings &s) { s.activityClass = "com.marchlands.test.TestActivity"; },
			"(class names take the slash form"},
		{[](JniBridgeSettings &s) { s.activityField = "activity"; },
			"com/marchlands/test/TestActivity has no static field activity of type Lcom/marchlands/test/TestActivity;"},
		{[](JniBridgeSettings &s) { s.activityType = "Landroid/app/Activity;"; },
			"has no static field currentActivity of type Landroid/app/Activity;"},
		{[](JniBridgeSettings &s) { s.activityGetter = "activity"; },
			"com/marchlands/test/TestActivity has no static method activity()Lcom/marchlands/test/TestActivity;"},
		{[](JniBridgeSettings &s) { s.messageClass = "com/marchlands/test/Nowhere"; },
			"class com/marchlands/test/Nowhere not found"},
		{[](JniBridgeSettings &s) { s.messageMethod = "notNative"; },
			"com/marchlands/test/TestMessages has no static native method notNative(String, String, String)"},
		{[](JniBridgeSettings &s) { s.messageMethod = "post"; },
			"com/marchlands/test/TestMessages has no static native method post(String, String, String)"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.error);
		// Fresh settings for each row, so exactly one thing is wrong at a time.
		JniBridgeSettings settings = TestSettings();
		c.change(settings);
		try
		{
			JniBridge refused(vm, messages, settings);
			ADD_FAILURE() << "the bridge was made";
		}
		catch(const std::runtime_error &error)
		{
			EXPECT_THAT(error.what(), HasSubstr(c.error));
		}
		// A failed JNI lookup leaves a Java exception pending, so the constructor has to clear it
		// before throwing its own error.
		EXPECT_FALSE(env->ExceptionCheck());

		// The JNI_OnLoad entry answers null and logs the same reason.
		log.Clear();
		EXPECT_EQ(JniBridge::OnLoad(vm, messages, settings), nullptr);
		EXPECT_EQ(log.Count(c.error, spdlog::level::err), 1);
		EXPECT_FALSE(env->ExceptionCheck());
	}
	// The counterpart to the rows above: unchanged settings do give a bridge, so null there comes
	// from the changed setting.
	EXPECT_NE(JniBridge::OnLoad(vm, messages, TestSettings()), nullptr);
}

TEST_F(JniBridgeTest, OtherThreadsAreAttachedForTheCallAndOnlyThenDetached)
{
	// GetEnv only asks. It does not attach the thread, so the check cannot alter what it measures.
	auto attachedNow = [this] {
		void *threadEnv = nullptr;
		return vm->GetEnv(&threadEnv, JNI_VERSION_1_6) == JNI_OK;
	};
	// The starting values make a thread that never ran fail: a fresh one would read as attached,
	// and in both uses the call would read as unanswered.
	struct Seen {
		bool before = true;
		bool answered = false;
		bool answeredWithText = false;
		bool after = true;
	};

	// A game thread the JVM has never seen.
	Seen fresh;
	std::thread([&] {
		fresh.before = attachedNow();
		fresh.answered = bridge->CallActivity("rateApp");
		fresh.answeredWithText = bridge->CallActivity("share", "关卡", "from", "a thread");
		fresh.after = attachedNow();
		// Left attached, the JVM would wait for this thread at shutdown.
		if(fresh.after)
			vm->DetachCurrentThread();
	}).join();
	EXPECT_FALSE(fresh.before);
	EXPECT_TRUE(fresh.answered);
	EXPECT_TRUE(fresh.answeredWithText);
	EXPECT_FALSE(fresh.after);

	// One that someone else attached stays attached.
	Seen kept;
	std::thread([&] {
		void *threadEnv = nullptr;
		if(vm->AttachCurrentThread(&threadEnv, nullptr) != JNI_OK)
			return;
		// This thread was attached here and not by the bridge, so the bridge may use it but must
		// leave it attached. The thread detaches itself before it ends.
		kept.before = attachedNow();
		kept.answered = bridge->CallActivity("rateApp");
		kept.after = attachedNow();
		vm->DetachCurrentThread();
	}).join();
	EXPECT_TRUE(kept.before);
	EXPECT_TRUE(kept.answered);
	EXPECT_TRUE(kept.after);

	EXPECT_EQ(RecordedCalls(), (Calls{{"rateApp"}, {"share", "关卡", "from", "a thread"}, {"rateApp"}}));
}

TEST_F(JniBridgeTest, TenThousandCallsLeaveNoLocalReferenceBehind)
{
	// A local reference the bridge kept would keep its argument alive until
	// this frame ends.
	ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
	constexpr int Calls = 10000;
	int answered = 0;
	int emails = 0;
	for(int i = 0; i < Calls; ++i)
	{
		// Mixes successful calls, text, calls that send a message back, a missing method and a
		// throwing one, since each path has to release its own references.
		switch(i % 5)
		{
			case 0:
				answered += bridge->CallActivity("rateApp");
				break;
			case 1:
				// The number gives each call a different string, so one shared object cannot stand
				// for many.
				answered += bridge->CallActivity("share", "关卡", std::to_string(i), "");
				break;
			case 2:
				answered += bridge->CallActivity("getEmail", "", "", "");
				++emails;
				break;
			case 3:
				answered += bridge->CallActivity("vanish", "a", "b", "c");
				break;
			default:
				// Only now and then: each throw is a warning line.
				answered += bridge->CallActivity(i % 1000 == 4 ? "openStore" : "rateApp");
				break;
		}
	}
	// Must be read before the frame is popped, because popping frees whatever was left in it.
	EXPECT_EQ(LiveHandedObjects(), 0);
	env->PopLocalFrame(nullptr);

	// 10000 less 2000 for the missing method and 10 for the throwing one (i = 4, 1004, up to 9004)
	// is 7990.
	EXPECT_EQ(answered, Calls - Calls / 5 - Calls / 1000);
	// 8000, not 7990: the ten calls that throw are recorded as well.
	EXPECT_EQ(RecordedCalls().size(), static_cast<std::size_t>(Calls - Calls / 5));
	// Each getEmail call queues one message and nothing here takes them out, so 2000 are waiting.
	EXPECT_EQ(messages.Pending(), static_cast<std::size_t>(emails));
	EXPECT_EQ(JvmComplaints(), 0);
}

} // namespace
