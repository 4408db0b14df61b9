#pragma once
// The game's publisher controls and advertisement dispatcher with the JNI
// bridge behind the harness, against the Java stand-in for the publisher's
// activity (java/com/marchlands/gametest). HotSpot allows one JVM per
// process, so the first test starts it, with checked JNI, and the process
// keeps it; the fixture fails any test during which the JVM complained or
// that left a Java exception pending.
//
// The scene is built in code the way the game places it: "MyADManager" and
// "Managers" (GameData) at the root, and on a canvas the settings panel
// "Publisher" (label "EmailLabel", buttons "MoreGameBtn", "PolicyBtn",
// "ZhuxiaoBtn") and the open shop "ShopPanel", whose "Player Items" hold
// player icons 0 to 2; icons 1 and 2 are covered by a get button bound to
// Shop.GetPlayerIcon and then MyADManager.ShowAdReward(7).

#include "game/ads/JumpSceneOpenAD.h"

#include "engine/backends/headless/Harness.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/jni/JniBridge.h"
#include "engine/platform/services/NativeBridge.h"

#include <gtest/gtest.h>

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

namespace gamejni {

/// Each call the Java activity received: the method name, then its string
/// arguments.
using Calls = std::vector<std::vector<std::string>>;

/// The activity, its field and the message entry of the Java classes.
engine::JniBridgeSettings BridgeSettings();

class GameScene {
public:
	static constexpr const char *Domain = "@marchlands.example";
	static constexpr int PlayerIcons = 3;

	/// Throws std::runtime_error when the JNI bridge cannot be made.
	GameScene(JavaVM *vm, const engine::JniBridgeSettings &settings);
	~GameScene();
	GameScene(const GameScene &) = delete;
	GameScene &operator=(const GameScene &) = delete;

	void Load();
	/// Loads and runs the first frame.
	void Open();
	engine::GameObject &Object(const std::string &pathOrName);
	/// A hidden panel with a screen hook, for the test to set up.
	JumpSceneOpenAD &HookPanel(const std::string &name);
	/// Shows an object for one frame and hides it again.
	void Show(const std::string &name);
	/// The get button of a player icon.
	static std::string GetButton(int icon);

private:
	engine::GameObject &Control(const std::string &name, engine::GameObject &parent, float y);
	void Build();

public:
	engine::Harness harness;
	engine::World &world;
	engine::KeyValueStore &store;
	std::unique_ptr<engine::JniBridge> jni;
};

class GameJniTest : public ::testing::Test {
protected:
	/// Fails (never skips) when the JVM cannot start, with the reason.
	void SetUp() override;
	void TearDown() override;

	/// Replaces the scene with a new one, not yet loaded.
	void NewScene();

	// The Java activity's side, through javaClass's static methods.
	Calls RecordedCalls();
	void ClearCalls();
	/// "game", "platform" (no publisher methods) or "none".
	void SetActivity(const char *kind);
	/// The answer to a service question ("SetPolicy"), null for none.
	void Answer(const char *question, const char *value);
	/// Every rewarded video from now on is watched and reported to this
	/// object; null stops.
	void WatchVideos(const char *dispatcher);
	/// A message sent by Java code of its own accord.
	void CallBack(const char *objectName, const char *methodName, const char *argument);

	/// Lines the JVM wrote to its console during the test.
	int JvmComplaints() const { return log.Count("jvm: ", spdlog::level::info); }
	/// The pending exception as "class: message", clearing it; empty when
	/// none is pending.
	std::string TakeException();

	JavaVM *vm = nullptr;
	JNIEnv *env = nullptr;
	engine::LogCapture log;
	std::unique_ptr<GameScene> scene;
	/// The Java class the activity's side helpers call (slash form), and the
	/// bridge's settings; a fixture may point both elsewhere in its
	/// constructor.
	std::string javaClass = "com/marchlands/gametest/GameActivity";
	engine::JniBridgeSettings settings = BridgeSettings();

	/// Calls a static void method of javaClass, whose arguments are all
	/// strings; a throw fails the test.
	void CallActivityClass(const char *method, const std::vector<const char *> &arguments);
};

} // namespace gamejni
