#pragma once
// The native bridge on Android: calls methods of the current activity by
// name through JNI, and carries messages from Java back to scene objects.
//
// Calls. The app's activity class publishes the running activity in a static
// field (or a static method), null while there is none. CallActivity(method)
// calls the activity's `void method()`, and the three-string form its
// `void method(String, String, String)`. A call that cannot be made (no
// activity, no such method, the method threw, text that is not UTF-8)
// answers false and is logged; nothing reaches game code as an exception
// and no Java exception is left pending. Any thread may call, one at a time:
// a thread the JVM does not know is attached for the call and detached after.
//
// Messages. The app's message class declares
//   public static native void sendMessage(String objectName, String methodName, String argument);
// which the bridge registers at construction. Java may call it from any
// thread; it posts to the NativeMessages queue given here, which the main
// loop delivers between frames. A null argument arrives as ""; a null object
// or method name throws NullPointerException in the Java caller.
//
// On Android, the library's own JNI_OnLoad (JniOnLoad.cpp) keeps the JVM
// that loaded it, and LoadedVm hands it out. Make the bridge at the start of
// SDL's main, on the thread SDL's activity started: it is a Java thread, so
// its class look-ups see the app's classes. A thread native code attached
// sees only the system's classes, which is why the bridge finds the classes
// once, at construction, and never again.

#include "engine/platform/services/NativeBridge.h"

#include <jni.h>

#include <memory>
#include <set>
#include <string>

namespace engine {

class NativeMessages;

/// Where the bridge finds the activity and the message entry. Class
/// names are in JNI's slash form, types are JNI type signatures.
struct JniBridgeSettings {
	/// The class that publishes the current activity.
	std::string activityClass = "com/marchlands/app/GameActivity";
	/// Its static field holding the activity...
	std::string activityField = "currentActivity";
	/// ...of this type.
	std::string activityType = "Landroid/app/Activity;";
	/// When not empty, the static method of activityClass, taking nothing
	/// and returning activityType, that is asked instead of the field.
	std::string activityGetter;
	/// The class declaring the static native sendMessage.
	std::string messageClass = "com/marchlands/app/NativeBridge";
	std::string messageMethod = "sendMessage";
};

class JniBridge : public NativeBridge {
public:
	/// The JNI version the bridge needs, for JNI_OnLoad to return.
	static constexpr jint Version = JNI_VERSION_1_6;

	/// Finds the activity class and registers the message entry, which posts
	/// to messages from then on (the queue must outlive the bridge). Throws
	/// std::runtime_error naming the class, field or method that is missing.
	/// Messages go to the newest bridge still alive; make and destroy
	/// bridges on one thread.
	JniBridge(JavaVM *vm, NativeMessages &messages, JniBridgeSettings settings = {});
	/// For the app's start on Android:
	///   bridge = engine::JniBridge::OnLoad(engine::JniBridge::LoadedVm(), messages);
	/// Null, with the reason logged, where the constructor would throw.
	static std::unique_ptr<JniBridge> OnLoad(JavaVM *vm, NativeMessages &messages,
		JniBridgeSettings settings = {}) noexcept;
	/// The JVM that loaded this library, as its JNI_OnLoad recorded it; null
	/// while no JVM has loaded it (a program that links the bridge
	/// statically and makes its own JVM, as the tests do).
	static JavaVM *LoadedVm();
	/// Messages go to the bridge made before, or are dropped with a warning
	/// when there is none. Destroy bridges before the JVM.
	~JniBridge() override;
	JniBridge(const JniBridge &) = delete;
	JniBridge &operator=(const JniBridge &) = delete;

	bool CallActivity(const std::string &method) override;
	bool CallActivity(const std::string &method, const std::string &a, const std::string &b,
		const std::string &c) override;

private:
	bool Call(const std::string &method, const std::string *arguments) noexcept;
	bool CallIn(JNIEnv *env, const std::string &method, const std::u16string *arguments);
	// The activity as a local reference, or null (logged) when there is none
	// or the getter threw.
	jobject FindActivity(JNIEnv *env);
	// Clears the pending Java exception and returns its description.
	std::string TakeException(JNIEnv *env) const;
	void ReleaseGlobals(JNIEnv *env) noexcept;

	JavaVM *vm;
	JniBridgeSettings settings;
	// Global references: the classes must stay loaded for the cached ids and
	// the registered native to stay valid.
	jclass activityClass = nullptr;
	jclass messageClass = nullptr;
	jfieldID activityField = nullptr;
	jmethodID activityGetter = nullptr;
	jmethodID throwableToString = nullptr;
	// Methods already reported missing, with their signature: a game that
	// asks every frame should not flood the log.
	std::set<std::string> reportedMissing;
};

} // namespace engine
