#pragma once
// The one JVM a test process may start, shared by every JNI test module:
// started on first use with -Xcheck:jni on the given class path, destroyed
// after the last test on the thread that made it. A JVM that cannot start is
// null, with the reason, so the test fails saying why.

#include "engine/platform/jni/EmbeddedJvm.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace jnitest {

struct SharedJvm {
	std::unique_ptr<engine::EmbeddedJvm> jvm;
	std::string problem;
	bool tried = false;
};

inline SharedJvm &Shared()
{
	static SharedJvm shared;
	return shared;
}

class JvmEnvironment : public ::testing::Environment {
public:
	void TearDown() override { Shared().jvm.reset(); }
};

inline const ::testing::Environment *const environment = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

/// The JVM, or null; then Problem() says why.
inline engine::EmbeddedJvm *TestJvm(const std::vector<std::string> &classPath)
{
	SharedJvm &shared = Shared();
	if(!shared.tried)
	{
		shared.tried = true;
		try
		{
			shared.jvm = std::make_unique<engine::EmbeddedJvm>(classPath,
				std::vector<std::string>{"-Xcheck:jni"});
		}
		catch(const std::exception &error)
		{
			shared.problem = error.what();
		}
	}
	return shared.jvm.get();
}

inline const std::string &Problem()
{
	return Shared().problem;
}

// Test helpers run on the JVM's own thread, whose local references live
// until the process ends: each keeps its references in a frame of its own.
class Frame {
public:
	explicit Frame(JNIEnv *env) : env(env) { env->PushLocalFrame(16); }
	~Frame() { env->PopLocalFrame(nullptr); }
	Frame(const Frame &) = delete;
	Frame &operator=(const Frame &) = delete;

private:
	JNIEnv *env;
};

/// The pending exception as "class: message", clearing it; empty when none
/// is pending.
inline std::string TakeException(JNIEnv *env)
{
	if(!env || !env->ExceptionCheck())
		return {};
	Frame frame(env);
	jthrowable thrown = env->ExceptionOccurred();
	env->ExceptionClear();
	jclass throwable = env->FindClass("java/lang/Throwable");
	auto text = static_cast<jstring>(
		env->CallObjectMethod(thrown, env->GetMethodID(throwable, "toString", "()Ljava/lang/String;")));
	if(env->ExceptionCheck())
	{
		env->ExceptionClear();
		return "an exception whose toString() threw";
	}
	const char *chars = env->GetStringUTFChars(text, nullptr);
	std::string description = chars;
	env->ReleaseStringUTFChars(text, chars);
	return description;
}

} // namespace jnitest
