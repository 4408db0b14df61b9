#pragma once
// A world without a window, for tests, bots and benchmarks: a simulated clock
// with a fixed frame time, a screen size, the physics and input systems, and
// recording fakes for every platform service (profile store, audio,
// vibration, clock, native bridge). Gestures go through the real pointer
// path: a press at a world point is converted to screen pixels with the main
// camera and fed to Input like a finger, so tests read like play.
//
//   engine::Harness h;
//   h.GetWorld().LoadScene(...);
//   h.Drag({areaA, areaB, target});   // press on A, sweep over B, lift at target
//   h.RunFor(5.f);
//   EXPECT_EQ(h.Vibration().Delivered(), 2);

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/services/DeviceLanguages.h"
#include "engine/platform/services/FakeAudioDevice.h"
#include "engine/platform/services/FakeClock.h"
#include "engine/platform/services/FakeVibration.h"
#include "engine/platform/services/NativeMessages.h"
#include "engine/platform/services/RecordingBridge.h"
#include "engine/platform/store/MemoryStore.h"
#include "engine/render/Screen.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Harness {
public:
	struct Settings {
		/// Screen pixels; portrait by default.
		int screenWidth = 1080;
		int screenHeight = 1920;
		/// Seconds per frame of the simulated clock.
		float frameTime = 1.f / 60.f;
		std::uint64_t seed = 1;
		/// A store to use instead of the harness's own memory store (the
		/// program passes its SQLite profile). Not owned.
		KeyValueStore *store = nullptr;
		/// Real services in place of the fakes (the program's own). Not owned.
		AudioDevice *audio = nullptr;
		engine::Clock *clock = nullptr;
		NativeBridge *bridge = nullptr;
		engine::Vibration *vibration = nullptr;
		/// The device's languages, most wanted first; none by default.
		DeviceLanguages languages;
	};

	Harness();
	explicit Harness(const Settings &settings);
	~Harness();
	Harness(const Harness &) = delete;
	Harness &operator=(const Harness &) = delete;

	World &GetWorld() { return *world; }
	Physics &GetPhysics() { return physics; }
	Input &GetInput() { return input; }
	Screen &GetScreen() { return screen; }
	KeyValueStore &Store() { return *store; }
	/// The harness's own store (unused when Settings::store was given).
	MemoryStore &Memory() { return memory; }
	FakeAudioDevice &Audio() { return audio; }
	FakeVibration &Vibration() { return vibration; }
	FakeClock &Clock() { return clock; }
	RecordingBridge &Bridge() { return bridge; }
	/// What the game is told of the device's languages; change it before
	/// the scene loads.
	DeviceLanguages &Languages() { return languages; }
	NativeMessages &Messages() { return messages; }
	float FrameTime() const { return frameTime; }

	/// Delivers queued native messages, then runs frames.
	void Step(int frames = 1);
	/// Runs after every frame Step runs; a window draws and presents there,
	/// so a bot's gestures can be watched.
	void SetAfterFrame(std::function<void()> hook) { afterFrame = std::move(hook); }
	/// Runs whole frames until the given game seconds have passed.
	void RunFor(float seconds);
	/// Runs frames until the condition holds (checked before each frame);
	/// false when maxFrames ran out first.
	bool RunUntil(const std::function<bool()> &condition, int maxFrames = 60 * 600);

	// The pointer, in world coordinates through the main camera (GameError
	// without one) or in screen pixels. Each call feeds the event and runs
	// the given number of frames, so the game sees it like a finger.
	Vec2 WorldToScreen(Vec2 world) const;
	void PressWorld(Vec2 world, int frames = 1);
	void MoveWorld(Vec2 world, int frames = 1);
	void ReleaseWorld(Vec2 world, int frames = 1);
	void PressScreen(Vec2 screenPixels, int frames = 1);
	void MoveScreen(Vec2 screenPixels, int frames = 1);
	void ReleaseScreen(Vec2 screenPixels, int frames = 1);
	/// Press at the first point, move through the others (framesPerPoint
	/// frames each, in straight steps), release at the last.
	void Drag(const std::vector<Vec2> &worldPath, int framesPerPoint = 3);
	/// The world position of an object, for gestures: Drag({Pos(a), Pos(b)}).
	static Vec2 Pos(const GameObject &object) { return object.Position().XY(); }

	/// Presses and releases at the centre of a UI button found by object
	/// name or path, through the pointer. GameError when there is no such
	/// object or it is not the topmost control at its centre.
	void ClickButton(const std::string &nameOrPath);
	/// A key pressed for one frame and released the next.
	void PressKey(Key key);
	/// Focus lost or regained, as the platform reports it between frames.
	void SetFocus(bool hasFocus);
	/// Puts a bridge behind the world in place of the one it has. A bridge
	/// that answers through Messages() can only be made once the harness
	/// exists; not owned, and it must outlive its use.
	void UseBridge(NativeBridge &replacement) { world->SetService<NativeBridge>(&replacement); }
	/// A message from the native layer, delivered before the next frame.
	void PostNative(const std::string &object, const std::string &method, const std::string &argument);

private:
	Settings settings;
	float frameTime;
	std::function<void()> afterFrame;
	MemoryStore memory;
	KeyValueStore *store;
	FakeAudioDevice audio;
	FakeVibration vibration;
	FakeClock clock;
	RecordingBridge bridge;
	NativeMessages messages;
	DeviceLanguages languages;
	Screen screen;
	Physics physics;
	Input input;
	// Last, so it goes first: its objects still reach the services above
	// while they are torn down.
	std::unique_ptr<World> world;
};

} // namespace engine
