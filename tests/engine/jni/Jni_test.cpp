/*
 * Runs the JNI tests' fixture on one JVM shared by the tests in a process, and drives the Java
 * test classes through their static methods. SetUp must come first, since it fills the env that
 * the helpers use. State on the Java side outlives a test, so SetUp resets it, and TearDown fails
 * a test that leaves an exception pending or made the JVM write to its console.
 */
#include "JniTest.h"

#include "tests/engine/jni/TestJvm.h"

#include <memory>
#include <stdexcept>

using namespace engine;

namespace {

using jnitest::Frame;

EmbeddedJvm *TestJvm()
{
	return jnitest::TestJvm({MARCH_JNI_TEST_CLASS_PATH});
}

} // namespace

JniBridgeSettings TestSettings()
{
	JniBridgeSettings settings;
	settings.activityClass = "com/marchlands/test/TestActivity";
	// The same class as activityClass in descriptor form, so the two must change together.
	settings.activityType = "Lcom/marchlands/test/TestActivity;";
	settings.messageClass = "com/marchlands/test/TestMessages";
	return settings;
}

void JniTest::SetUp()
{
	EmbeddedJvm *running = TestJvm();
	ASSERT_NE(running, nullptr) << "the test JVM did not start: " << jnitest::Problem();
	vm = running->Vm();
	env = running->Env();
	ASSERT_TRUE(CallStatic("com/marchlands/test/TestActivity", "clearCalls", {})) << TakeException();
	SetActivityPresent(true);
}

void JniTest::TearDown()
{
	// TearDown runs even when SetUp failed, and env is still null if no JVM started.
	EXPECT_FALSE(env && env->ExceptionCheck()) << "a Java exception is still pending: " << TakeException();
	// A test that provokes a warning on purpose must clear the log before it ends.
	EXPECT_EQ(JvmComplaints(), 0) << "the JVM complained during the test (see the jvm: lines above)";
}

std::vector<std::vector<std::string>> JniTest::RecordedCalls()
{
	Frame frame(env);
	jclass activity = env->FindClass("com/marchlands/test/TestActivity");
	jmethodID countMethod = env->GetStaticMethodID(activity, "callCount", "()I");
	jmethodID partMethod = env->GetStaticMethodID(activity, "callPart", "(II)[B");
	jint count = env->CallStaticIntMethod(activity, countMethod);
	std::vector<std::vector<std::string>> calls;
	for(jint i = 0; i < count && !env->ExceptionCheck(); ++i)
	{
		calls.emplace_back();
		// Part 0 is the method name, and a null part ends the call: "echo" with three strings
		// reads parts 0 to 3 and stops at 4. An empty string is an array of length 0, not null, so
		// it is kept.
		for(jint k = 0;; ++k)
		{
			auto bytes = static_cast<jbyteArray>(env->CallStaticObjectMethod(activity, partMethod, i, k));
			if(env->ExceptionCheck() || !bytes)
				break;
			std::string text(static_cast<std::size_t>(env->GetArrayLength(bytes)), '\0');
			env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()), reinterpret_cast<jbyte *>(text.data()));
			// Freed on each pass, or the local references would grow with the number of calls.
			env->DeleteLocalRef(bytes);
			calls.back().push_back(std::move(text));
		}
	}
	EXPECT_FALSE(env->ExceptionCheck()) << "reading the recorded calls failed: " << TakeException();
	return calls;
}

void JniTest::SetActivityPresent(bool present)
{
	Frame frame(env);
	jclass activity = env->FindClass("com/marchlands/test/TestActivity");
	env->CallStaticVoidMethod(activity, env->GetStaticMethodID(activity, "setCurrent", "(Z)V"),
		present ? JNI_TRUE : JNI_FALSE);
	EXPECT_FALSE(env->ExceptionCheck()) << "setting the activity failed: " << TakeException();
}

bool JniTest::CallStatic(const char *className, const char *method, const std::vector<const char *> &arguments)
{
	Frame frame(env);
	std::string signature = "(";
	std::vector<jvalue> values;
	for(const char *argument : arguments)
	{
		// Two arguments give "(Ljava/lang/String;Ljava/lang/String;)V", none gives "()V".
		signature += "Ljava/lang/String;";
		jvalue value;
		value.l = argument ? env->NewStringUTF(argument) : nullptr;
		values.push_back(value);
	}
	signature += ")V";
	jclass type = env->FindClass(className);
	jmethodID id = type ? env->GetStaticMethodID(type, method, signature.c_str()) : nullptr;
	// A failed lookup leaves its own Java error pending, so callers see it as they would a throw.
	if(!id)
		return false;
	env->CallStaticVoidMethodA(type, id, values.data());
	return !env->ExceptionCheck();
}

std::string JniTest::TakeException()
{
	return jnitest::TakeException(env);
}

void JniTest::Remember(jobject object)
{
	jclass activity = env->FindClass("com/marchlands/test/TestActivity");
	env->CallStaticVoidMethod(activity, env->GetStaticMethodID(activity, "remember", "(Ljava/lang/Object;)V"), object);
	// Only the class reference goes; the caller still owns object, and its reference decides
	// whether it stays alive.
	env->DeleteLocalRef(activity);
	EXPECT_FALSE(env->ExceptionCheck()) << "remembering an object failed: " << TakeException();
}

int JniTest::LiveHandedObjects()
{
	jclass activity = env->FindClass("com/marchlands/test/TestActivity");
	jint live = env->CallStaticIntMethod(activity, env->GetStaticMethodID(activity, "liveHandedObjects", "()I"));
	env->DeleteLocalRef(activity);
	EXPECT_FALSE(env->ExceptionCheck()) << "counting live objects failed: " << TakeException();
	return live;
}
