#include "engine/platform/jni/JniThread.h"

namespace engine {

namespace {

// AttachCurrentThread takes its out-parameter as void** in the JDK's jni.h
// and as JNIEnv** in Android's; this converts to whichever is asked for.
struct EnvSlot {
	void **slot;
	operator void **() const { return slot; }
	operator JNIEnv **() const { return reinterpret_cast<JNIEnv **>(slot); }
};

} // namespace

JniThread::JniThread(JavaVM *vm, const char *threadName) : vm(vm)
{
	void *found = nullptr;
	jint status = vm->GetEnv(&found, JNI_VERSION_1_6);
	if(status == JNI_OK)
	{
		env = static_cast<JNIEnv *>(found);
		return;
	}
	if(status != JNI_EDETACHED)
	{
		problem = "the JVM does not offer JNI 1.6";
		return;
	}
	JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char *>(threadName), nullptr};
	found = nullptr;
	if(vm->AttachCurrentThread(EnvSlot{&found}, &args) != JNI_OK || !found)
	{
		problem = "the thread could not be attached to the JVM";
		return;
	}
	env = static_cast<JNIEnv *>(found);
	attached = true;
}

JniThread::~JniThread()
{
	if(attached)
		vm->DetachCurrentThread();
}

} // namespace engine
