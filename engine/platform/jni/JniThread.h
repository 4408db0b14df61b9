#pragma once
// The calling thread's JNIEnv for the length of one call into Java. A thread
// the JVM already knows (a Java thread, or the one that created the JVM) is
// used as it is; any other thread is attached here and detached again when
// this object ends, so a game thread never stays attached by accident (an
// attached thread that exits without detaching aborts Android's runtime).

#include <jni.h>

namespace engine {

class JniThread {
public:
	/// Attaches the thread under the given name if the JVM does not know it.
	/// Env is null when that fails; Problem says why.
	JniThread(JavaVM *vm, const char *threadName);
	/// Detaches the thread only if the constructor attached it.
	~JniThread();
	JniThread(const JniThread &) = delete;
	JniThread &operator=(const JniThread &) = delete;

	/// The thread's environment, or null.
	JNIEnv *Env() const { return env; }
	/// Why there is no environment, or null when there is one.
	const char *Problem() const { return problem; }

private:
	JavaVM *vm;
	JNIEnv *env = nullptr;
	bool attached = false;
	const char *problem = nullptr;
};

} // namespace engine
