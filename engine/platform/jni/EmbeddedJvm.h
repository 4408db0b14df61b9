#pragma once
// A JVM inside this process, for the desktop and the tests, where no Android
// runtime hands one over. HotSpot allows one JVM per process, ever: a second
// is refused, and so is a new one after the first was destroyed, so make one
// early and keep it for the life of the program.
//
// The JVM's console output (checked-JNI warnings, fatal error notes) goes to
// the engine log as lines starting "jvm: ", at warn level when the JVM says
// "WARNING" or "Error" at the start of the line and at info otherwise, so a
// test can see what the JVM complained about. Java's System.out and
// System.err are not console output in this sense and keep their streams.

#include <jni.h>

#include <string>
#include <vector>

namespace engine {

class EmbeddedJvm {
public:
	/// Starts the JVM with the class path (folders or jars, each of which
	/// must exist) and extra options such as "-Xcheck:jni". The JVM does not
	/// take over SIGINT and SIGTERM (-Xrs): the program answers those.
	/// Throws std::runtime_error naming what was wrong.
	explicit EmbeddedJvm(const std::vector<std::string> &classPath, const std::vector<std::string> &options = {});
	/// Destroys the JVM; call from the thread that made it, after everything
	/// holding Java references is gone.
	~EmbeddedJvm();
	EmbeddedJvm(const EmbeddedJvm &) = delete;
	EmbeddedJvm &operator=(const EmbeddedJvm &) = delete;

	JavaVM *Vm() const { return vm; }
	/// The environment of the thread that made the JVM (and of no other).
	JNIEnv *Env() const { return env; }

private:
	JavaVM *vm = nullptr;
	JNIEnv *env = nullptr;
};

} // namespace engine
