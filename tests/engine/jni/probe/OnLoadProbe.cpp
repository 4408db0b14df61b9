// The native half of com.marchlands.test.LoadProbe, in the shared library
// that also holds the bridge's JNI_OnLoad: it tells Java whether JNI_OnLoad
// kept the JVM that loaded the library.
#include "engine/platform/jni/JniBridge.h"

extern "C" JNIEXPORT jboolean JNICALL Java_com_marchlands_test_LoadProbe_keptLoadingVm(JNIEnv *env, jclass)
{
	JavaVM *current = nullptr;
	bool kept = env->GetJavaVM(&current) == JNI_OK && current && engine::JniBridge::LoadedVm() == current;
	return kept ? JNI_TRUE : JNI_FALSE;
}
