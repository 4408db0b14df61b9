/*
 * Carries calls both ways between C++ and a Java activity: CallActivity invokes a void method on
 * the current activity, and a native method registered on a Java class posts messages to a
 * NativeMessages queue. The constructor resolves the classes and ids, and only then joins the list
 * of listeners. An outgoing call passes through Call, which checks the name, the text, the thread
 * and pending exceptions, and then CallIn, which finds the activity and invokes the method.
 * Failures on that path are logged and returned as false.
 */
#include "engine/platform/jni/JniBridge.h"

#include "engine/core/Log.h"
#include "engine/platform/jni/JniText.h"
#include "engine/platform/jni/JniThread.h"
#include "engine/platform/services/NativeMessages.h"

#include <atomic>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr const char *NoArguments = "()V";
constexpr const char *ThreeStrings = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
// One call holds at most the activity, its class, three strings, and a
// thrown exception with its description.
constexpr jint LocalReferences = 8;

// The queue the registered native posts to: the newest living bridge's.
// Java threads read it at any moment, hence atomic; the list of bridges is
// only touched where bridges are made and destroyed, on one thread.
std::atomic<NativeMessages *> messageTarget{nullptr};
// Kept in order of construction, so destroying the newest bridge hands the messages back to the
// one made before it.
std::vector<std::pair<const JniBridge *, NativeMessages *>> listeners;

void Listen()
{
	messageTarget.store(listeners.empty() ? nullptr : listeners.back().second);
}

void JNICALL SendMessage(JNIEnv *env, jclass, jstring objectName, jstring methodName, jstring argument)
{
	if(!objectName || !methodName)
	{
		// ThrowNew only marks the exception as pending; Java sees it once this function returns.
		// If the class look-up fails, the error it raised is pending instead.
		jclass nullPointer = env->FindClass("java/lang/NullPointerException");
		if(nullPointer)
			env->ThrowNew(nullPointer,
				objectName ? "sendMessage: methodName is null" : "sendMessage: objectName is null");
		return;
	}
	// A C++ exception must not unwind through the Java frames above.
	try
	{
		std::string object = JniText::FromJava(env, objectName);
		std::string method = JniText::FromJava(env, methodName);
		NativeMessages *target = messageTarget.load();
		if(!target)
		{
			Log().warn("native message {}.{} dropped: no JNI bridge is listening", object, method);
			return;
		}
		target->Post(std::move(object), std::move(method), JniText::FromJava(env, argument));
	}
	catch(const std::exception &error)
	{
		Log().error("native message dropped: {}", error.what());
	}
}

// Activity methods are ours, so plain ASCII identifiers; anything else is a
// typo or text that was meant to be an argument.
bool IsMethodName(const std::string &name)
{
	auto isStart = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; };
	// Digits are allowed except in first place: "load2" passes, while "2load" and an empty name do
	// not.
	if(name.empty() || !isStart(name[0]))
		return false;
	for(char c : name)
		if(!isStart(c) && !(c >= '0' && c <= '9'))
			return false;
	return true;
}

std::string Declaration(const std::string &method, bool withArguments)
{
	return "void " + method + (withArguments ? "(String, String, String)" : "()");
}

// Clears what the failed look-up raised (NoClassDefFoundError,
// NoSuchFieldError, NoSuchMethodError) and reports the setting at fault.
[[noreturn]] void Fail(JNIEnv *env, const std::string &what)
{
	// Without this the Java exception would stay pending on the thread after the C++ error had
	// been handled.
	env->ExceptionClear();
	throw std::runtime_error("JNI bridge: " + what);
}

// Returns a global reference that the caller must delete. A local one would be valid only on this
// thread and only until the native call ends, while the bridge needs its classes in later calls
// and on other threads.
jclass GlobalClass(JNIEnv *env, const std::string &name)
{
	jclass local = env->FindClass(name.c_str());
	if(!local)
		Fail(env, "class " + name + " not found"
			+ (name.find('.') != std::string::npos ? " (class names take the slash form, com/example/Name)" : ""));
	auto global = static_cast<jclass>(env->NewGlobalRef(local));
	env->DeleteLocalRef(local);
	if(!global)
		Fail(env, "out of memory holding class " + name);
	return global;
}

// Pops the call's local frame however the call ends.
class LocalFrame {
public:
	// A failed push leaves no frame to pop, so the result is remembered for the destructor.
	explicit LocalFrame(JNIEnv *env) : env(env), pushed(env->PushLocalFrame(LocalReferences) == JNI_OK) {}
	~LocalFrame()
	{
		// Frees every local reference made since the push. A native thread that stays attached
		// never returns to Java, so its references would otherwise pile up with each call.
		if(pushed)
			env->PopLocalFrame(nullptr);
	}
	LocalFrame(const LocalFrame &) = delete;
	LocalFrame &operator=(const LocalFrame &) = delete;

	bool Pushed() const { return pushed; }

private:
	JNIEnv *env;
	bool pushed;
};

} // namespace

JniBridge::JniBridge(JavaVM *vm, NativeMessages &messages, JniBridgeSettings settings)
	: vm(vm), settings(std::move(settings))
{
	if(!vm)
		throw std::runtime_error("JNI bridge: no JavaVM given (LoadedVm() is null until a JVM has loaded "
			"the library and run its JNI_OnLoad)");
	// Outlives the try block below, whose handler still needs env to release the globals.
	JniThread thread(vm, "marchlands-bridge");
	JNIEnv *env = thread.Env();
	if(!env)
		throw std::runtime_error(std::string("JNI bridge: ") + thread.Problem());
	// The look-ups may not run with an exception pending, and Fail would wipe one that belongs to
	// the caller.
	if(env->ExceptionCheck())
		throw std::runtime_error("JNI bridge: a Java exception is already pending on the constructing thread");
	// The parameter of the same name has been moved from and hides the member, so the settings are
	// read through this.
	const JniBridgeSettings &s = this->settings;
	try
	{
		activityClass = GlobalClass(env, s.activityClass);
		// An empty getter name selects the static field. Otherwise activityGetter is set, which is
		// how FindActivity tells the two modes apart.
		if(s.activityGetter.empty())
		{
			activityField = env->GetStaticFieldID(activityClass, s.activityField.c_str(), s.activityType.c_str());
			if(!activityField)
				Fail(env, s.activityClass + " has no static field " + s.activityField + " of type " + s.activityType);
		}
		else
		{
			// With the type "Landroid/app/Activity;" this gives "()Landroid/app/Activity;", a
			// method that takes nothing and returns that type.
			std::string signature = "()" + s.activityType;
			activityGetter = env->GetStaticMethodID(activityClass, s.activityGetter.c_str(), signature.c_str());
			if(!activityGetter)
				Fail(env, s.activityClass + " has no static method " + s.activityGetter + signature);
		}

		// The method id stays valid after this local reference is gone, because Throwable is never
		// unloaded.
		jclass throwable = env->FindClass("java/lang/Throwable");
		if(throwable)
			throwableToString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
		env->DeleteLocalRef(throwable);
		if(!throwableToString)
			Fail(env, "java/lang/Throwable.toString() not found");

		messageClass = GlobalClass(env, s.messageClass);
		const JNINativeMethod entry{const_cast<char *>(s.messageMethod.c_str()), const_cast<char *>(ThreeStrings),
			reinterpret_cast<void *>(&SendMessage)};
		// Binding at run time lets the settings choose the class and method, with no exported
		// symbol name to match.
		if(env->RegisterNatives(messageClass, &entry, 1) != JNI_OK)
			Fail(env, s.messageClass + " has no static native method " + s.messageMethod
				+ "(String, String, String) returning void");
	}
	catch(...)
	{
		// The destructor does not run for a constructor that throws, so classes already held must
		// be released here.
		ReleaseGlobals(env);
		throw;
	}
	// Joined only after every look-up has succeeded, so a failure above leaves no entry for a dead
	// bridge. The queue is held by pointer and must outlive the bridge.
	listeners.emplace_back(this, &messages);
	Listen();
}

std::unique_ptr<JniBridge> JniBridge::OnLoad(JavaVM *vm, NativeMessages &messages,
	JniBridgeSettings settings) noexcept
{
	// A C++ exception must not escape into the JVM that runs JNI_OnLoad, so a failed construction
	// becomes a log line and a null result.
	try
	{
		return std::make_unique<JniBridge>(vm, messages, std::move(settings));
	}
	catch(const std::exception &error)
	{
		Log().error("{}", error.what());
	}
	return nullptr;
}

JniBridge::~JniBridge()
{
	std::erase_if(listeners, [this](const auto &listener) { return listener.first == this; });
	Listen();
	JniThread thread(vm, "marchlands-bridge");
	if(thread.Env())
		ReleaseGlobals(thread.Env());
}

bool JniBridge::CallActivity(const std::string &method)
{
	// A null array stands for the form without arguments, down to the signature CallIn picks.
	return Call(method, nullptr);
}

bool JniBridge::CallActivity(const std::string &method, const std::string &a, const std::string &b,
	const std::string &c)
{
	const std::string arguments[] = {a, b, c};
	return Call(method, arguments);
}

bool JniBridge::Call(const std::string &method, const std::string *arguments) noexcept
{
	try
	{
		if(!IsMethodName(method))
		{
			Log().warn("native bridge: \"{}\" is not an activity method name (letters, digits, _ and $)", method);
			return false;
		}
		// Converted before the thread is touched, so bad text is refused without any JNI work. The
		// loop does not run when arguments is null.
		std::u16string text[3];
		for(int i = 0; arguments && i < 3; ++i)
			if(!JniText::ToUtf16(arguments[i], text[i]))
			{
				Log().warn("native bridge: argument {} of {} is not valid UTF-8", i + 1, method);
				return false;
			}

		JniThread thread(vm, "marchlands-native");
		JNIEnv *env = thread.Env();
		if(!env)
		{
			Log().warn("native bridge: cannot call {}: {}", method, thread.Problem());
			return false;
		}
		// Almost no JNI function may run with an exception pending, and it is
		// the caller's to handle, so it is left alone.
		if(env->ExceptionCheck())
		{
			Log().warn("native bridge: cannot call {}: a Java exception is pending on this thread", method);
			return false;
		}
		// Declared after thread so that it is destroyed first, while env can still be used to pop
		// the frame.
		LocalFrame frame(env);
		if(!frame.Pushed())
		{
			// The failed push raised this error itself; the check above showed that nothing else
			// was pending.
			env->ExceptionClear();
			Log().warn("native bridge: cannot call {}: the JVM is out of memory", method);
			return false;
		}
		return CallIn(env, method, arguments ? text : nullptr);
	}
	catch(const std::exception &error)
	{
		Log().error("native bridge: {} failed: {}", method, error.what());
	}
	return false;
}

bool JniBridge::CallIn(JNIEnv *env, const std::string &method, const std::u16string *arguments)
{
	// Looked up for each call, since the activity may have been replaced since the last one.
	jobject activity = FindActivity(env);
	if(!activity)
	{
		Log().debug("native bridge: no activity for {}", method);
		return false;
	}
	const char *signature = arguments ? ThreeStrings : NoArguments;
	// The look-up uses the object's own class, so methods that a subclass of the configured type
	// declares are found too.
	jmethodID id = env->GetMethodID(env->GetObjectClass(activity), method.c_str(), signature);
	if(!id)
	{
		env->ExceptionClear();
		// The insert succeeds only the first time, so each missing name and signature is warned
		// about once. "pause()V" and the three-string form of pause are separate entries.
		if(reportedMissing.insert(method + signature).second)
			Log().warn("native bridge: the activity has no method {}", Declaration(method, arguments));
		return false;
	}
	if(arguments)
	{
		jstring strings[3] = {};
		for(int i = 0; i < 3; ++i)
		{
			strings[i] = JniText::ToJava(env, arguments[i]);
			if(!strings[i])
			{
				Log().warn("native bridge: cannot call {}: {}", method, TakeException(env));
				return false;
			}
		}
		env->CallVoidMethod(activity, id, strings[0], strings[1], strings[2]);
	}
	else
		env->CallVoidMethod(activity, id);
	// A Java exception does not unwind C++ frames. Left pending, it would make the next call on
	// this thread refuse to run.
	if(env->ExceptionCheck())
	{
		Log().warn("native bridge: activity method {} threw {}", Declaration(method, arguments), TakeException(env));
		return false;
	}
	return true;
}

jobject JniBridge::FindActivity(JNIEnv *env)
{
	// Reading the field runs no Java method that could throw, so only the getter path checks for
	// an exception.
	if(!activityGetter)
		return env->GetStaticObjectField(activityClass, activityField);
	jobject activity = env->CallStaticObjectMethod(activityClass, activityGetter);
	if(env->ExceptionCheck())
	{
		Log().warn("native bridge: {}.{}() threw {}", settings.activityClass, settings.activityGetter,
			TakeException(env));
		return nullptr;
	}
	return activity;
}

std::string JniBridge::TakeException(JNIEnv *env) const
{
	// The exception is cleared before toString() runs because Java methods may not be called while
	// one is pending. The local reference keeps the object reachable meanwhile.
	jthrowable thrown = env->ExceptionOccurred();
	env->ExceptionClear();
	if(!thrown)
		return "nothing (no exception was pending)";
	auto text = static_cast<jstring>(env->CallObjectMethod(thrown, throwableToString));
	std::string description;
	// A subclass may override toString() and throw from it; the returned text must not be used
	// then.
	if(env->ExceptionCheck())
	{
		env->ExceptionClear();
		description = "an exception whose toString() threw too";
	}
	else
		description = JniText::FromJava(env, text);
	env->DeleteLocalRef(text);
	env->DeleteLocalRef(thrown);
	return description;
}

void JniBridge::ReleaseGlobals(JNIEnv *env) noexcept
{
	// Only the classes are references. The field and method ids are not objects and need no
	// release.
	env->DeleteGlobalRef(activityClass);
	env->DeleteGlobalRef(messageClass);
	activityClass = nullptr;
	messageClass = nullptr;
}

} // namespace engine
