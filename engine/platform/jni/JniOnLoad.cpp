// The library's JNI_OnLoad. On Android, System.loadLibrary("main") runs it
// on the activity's thread before any native method can be called; the JVM
// it hands over is the only way native code reaches the app's runtime, since
// Android offers no JNI_GetCreatedJavaVMs to ask for it later.
//
// It lives in the same object file as LoadedVm on purpose: a static library
// only contributes the object files something refers to, and nothing refers
// to JNI_OnLoad by name. The app's call to LoadedVm is what keeps it in
// libmain.so.
#include "engine/platform/jni/JniBridge.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<JavaVM *> loadedVm{nullptr};

} // namespace

JavaVM *JniBridge::LoadedVm()
{
	return loadedVm.load();
}

} // namespace engine

// A JVM without JNI 1.6 is refused here, where the loader reports it as an
// UnsatisfiedLinkError naming the library, rather than on the first call.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM *vm, void *)
{
	void *env = nullptr;
	if(!vm || vm->GetEnv(&env, engine::JniBridge::Version) != JNI_OK || !env)
		return JNI_ERR;
	engine::loadedVm.store(vm);
	return engine::JniBridge::Version;
}
