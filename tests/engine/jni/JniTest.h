#pragma once
// The JNI tests' JVM and base fixture. HotSpot allows one JVM per process,
// so the first test to need it starts it, with checked JNI, and the process
// keeps it until the end. Checked JNI prints a warning for a JNI call made
// while an exception is pending; the fixture fails any test during which the
// JVM complained. A kept local reference it no longer reports (JDK 17.0.21
// dropped that warning), so the tests find one by the object it keeps alive:
// the test activity holds what the bridge hands it only weakly.

#include "engine/core/Log.h"
#include "engine/platform/jni/EmbeddedJvm.h"
#include "engine/platform/jni/JniBridge.h"

#include <gtest/gtest.h>

#include <jni.h>

#include <string>
#include <vector>

/// The activity, message class and field of the Java test classes.
engine::JniBridgeSettings TestSettings();

class JniTest : public ::testing::Test {
protected:
	/// Fails (never skips) when the JVM cannot start, with the reason.
	void SetUp() override;
	void TearDown() override;

	/// Lines the JVM wrote to its console during the test.
	int JvmComplaints() const { return log.Count("jvm: ", spdlog::level::info); }

	/// Each call the test activity received: the method name, then its
	/// string arguments, in the order received.
	std::vector<std::vector<std::string>> RecordedCalls();
	void SetActivityPresent(bool present);
	/// Calls a static void method of a test class, whose arguments are all
	/// Strings (null for a null pointer); false when it threw, and the
	/// exception is left pending for the caller to inspect.
	bool CallStatic(const char *className, const char *method, const std::vector<const char *> &arguments);
	/// The pending exception's class and message, as "class: message",
	/// clearing it; empty when none is pending.
	std::string TakeException();
	/// Has the test activity hold the object weakly, as it holds every
	/// argument the bridge passes it.
	void Remember(jobject object);
	/// How many of those objects a garbage collection leaves alive: each one
	/// is held by a local reference somebody kept.
	int LiveHandedObjects();

	JavaVM *vm = nullptr;
	JNIEnv *env = nullptr;
	engine::LogCapture log;
};
