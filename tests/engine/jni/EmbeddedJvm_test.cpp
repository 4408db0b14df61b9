// The in-process JVM: bad start-up input named, one JVM per process, and
// the console output the JNI tests rely on to see faults.
#include "JniTest.h"

#include "engine/platform/jni/EmbeddedJvm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace engine;
using ::testing::HasSubstr;

namespace {

using EmbeddedJvmTest = JniTest;

TEST_F(EmbeddedJvmTest, RefusesBadInputAndASecondJvmByName)
{
	struct Case {
		std::vector<std::string> classPath;
		const char *error;
	};
	const Case cases[] = {
		{{"/no/such/classes.jar"}, "JVM class path entry \"/no/such/classes.jar\" does not exist"},
		{{"/tmp:/usr"}, "JVM class path entry \"/tmp:/usr\" contains ':', the path separator"},
		{{MARCH_JNI_TEST_CLASS_PATH}, "one already runs in this process, and HotSpot allows only one"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.error);
		try
		{
			EmbeddedJvm second(c.classPath);
			ADD_FAILURE() << "a second JVM started";
		}
		catch(const std::runtime_error &error)
		{
			EXPECT_THAT(error.what(), HasSubstr(c.error));
		}
	}
	// The first is untouched.
	jclass string = env->FindClass("java/lang/String");
	EXPECT_NE(string, nullptr);
	env->DeleteLocalRef(string);
}

// The other JNI tests pass when nothing is kept alive and the JVM says
// nothing; these show each probe would speak up for the fault it guards
// against.
TEST_F(EmbeddedJvmTest, AKeptLocalReferenceKeepsItsObjectAlive)
{
	ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
	jstring kept = env->NewStringUTF("kept");
	jstring dropped = env->NewStringUTF("dropped");
	Remember(kept);
	Remember(dropped);
	env->DeleteLocalRef(dropped);
	EXPECT_EQ(LiveHandedObjects(), 1);
	env->PopLocalFrame(nullptr);
	EXPECT_EQ(LiveHandedObjects(), 0);
}

TEST_F(EmbeddedJvmTest, CheckedJniReportsACallWithAnExceptionPending)
{
	ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
	ASSERT_FALSE(CallStatic("com/marchlands/test/TestActivity", "fail", {}));
	env->FindClass("java/lang/String");
	env->ExceptionClear();
	env->PopLocalFrame(nullptr);
	EXPECT_GE(log.Count("jvm: WARNING"), 1);
	log.Clear();
}

} // namespace
