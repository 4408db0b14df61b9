// The bridge's JNI_OnLoad: run by the JDK's own loader from a shared
// library, it keeps the loading JVM; called with a JVM that lacks JNI 1.6,
// it refuses and keeps what it had; and a bridge made from what it kept
// works, which is the order of things on Android.
#include "JniTest.h"

#include "engine/platform/jni/JniBridge.h"
#include "engine/platform/services/NativeMessages.h"

#include <gtest/gtest.h>

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::JniBridge;

class JniOnLoadTest : public JniTest {};

// A JavaVM whose only working entry is GetEnv, answering a set status.
class FakeVm {
public:
	explicit FakeVm(jint status) : status(status)
	{
		table.reserved0 = this;
		table.GetEnv = &GetEnv;
		vm.functions = &table;
	}
	FakeVm(const FakeVm &) = delete;
	FakeVm &operator=(const FakeVm &) = delete;

	JavaVM *Vm() { return &vm; }
	jint AskedVersion() const { return asked; }

private:
	static jint JNICALL GetEnv(JavaVM *vm, void **env, jint version)
	{
		auto *self = static_cast<FakeVm *>(vm->functions->reserved0);
		self->asked = version;
		// Any non-null environment will do: JNI_OnLoad only asks whether
		// one exists.
		*env = self->status == JNI_OK ? static_cast<void *>(self) : nullptr;
		return self->status;
	}

	jint status;
	jint asked = 0;
	JNIInvokeInterface_ table{};
	JavaVM vm{};
};

TEST_F(JniOnLoadTest, TheJdkLoaderRunsItFromASharedLibraryAndItKeepsThatJvm)
{
	ASSERT_TRUE(CallStatic("com/marchlands/test/LoadProbe", "load", {MARCH_JNI_ONLOAD_PROBE}))
		<< "System.load refused the library: " << TakeException();
	jclass probe = env->FindClass("com/marchlands/test/LoadProbe");
	ASSERT_NE(probe, nullptr) << TakeException();
	jboolean kept = env->CallStaticBooleanMethod(probe, env->GetStaticMethodID(probe, "keptLoadingVm", "()Z"));
	env->DeleteLocalRef(probe);
	ASSERT_FALSE(env->ExceptionCheck()) << TakeException();
	EXPECT_TRUE(kept) << "JNI_OnLoad did not run, or kept another JVM";
}

TEST_F(JniOnLoadTest, AcceptsOnlyAJvmOfferingJni16AndKeepsTheLastOneAccepted)
{
	struct Case {
		jint status;
		jint answer;
	};
	const Case cases[] = {{JNI_OK, JNI_VERSION_1_6}, {JNI_EVERSION, JNI_ERR}, {JNI_EDETACHED, JNI_ERR}, {JNI_ERR, JNI_ERR}};
	ASSERT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_6);
	ASSERT_EQ(JniBridge::LoadedVm(), vm);
	for(const Case &c : cases)
	{
		SCOPED_TRACE("GetEnv answers " + std::to_string(c.status));
		FakeVm fake(c.status);
		EXPECT_EQ(JNI_OnLoad(fake.Vm(), nullptr), c.answer);
		EXPECT_EQ(fake.AskedVersion(), JNI_VERSION_1_6);
		EXPECT_EQ(JniBridge::LoadedVm(), c.answer == JNI_ERR ? vm : fake.Vm());
		// Back to the real one, so no case leaves a dangling JVM behind.
		ASSERT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_6);
	}
	EXPECT_EQ(JNI_OnLoad(nullptr, nullptr), JNI_ERR);
	EXPECT_EQ(JniBridge::LoadedVm(), vm);
}

TEST_F(JniOnLoadTest, ABridgeMadeFromTheKeptJvmCallsAndReceives)
{
	ASSERT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_6);
	engine::NativeMessages messages;
	std::unique_ptr<JniBridge> bridge = JniBridge::OnLoad(JniBridge::LoadedVm(), messages, TestSettings());
	ASSERT_NE(bridge, nullptr);
	EXPECT_TRUE(bridge->CallActivity("echo", "Shop", "RewardColor", ""));
	EXPECT_EQ(messages.Pending(), 1u);
	EXPECT_EQ(RecordedCalls(), (std::vector<std::vector<std::string>>{{"echo", "Shop", "RewardColor", ""}}));
}

} // namespace
