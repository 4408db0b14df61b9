#pragma once
// One pointer and a few keys, as the game reads them, and the pointer's
// reports to the objects under it.
//
// The backend (a window, or a test harness) feeds raw events between frames:
// PointerDown/Move/Up in screen pixels (a touch counts as the primary
// button), KeyDown/KeyUp. In the frame step (phase 2 of World::Step) the
// input latches what happened since the last frame, so every component sees
// the same state for the whole frame: held, pressed this frame, released
// this frame. A tap shorter than a frame is both pressed and released in
// one frame.
//
// The usual UI rule: a press that lands on a shown UI control that takes the
// pointer (a raycast-target image) belongs to that control only. Until its
// release, the world does not see the press (WorldPressed, WorldHeld and
// WorldReleased stay false) and no object receives pointer reports; a release
// over the same button clicks it. The press itself presses the button at
// once (its feedback), whether or not a click follows.
//
// Pointer reports go to the components of the object whose circle shape is
// under the pointer (the nearest centre wins, layer 2 is skipped): enter when
// it becomes the one under the pointer, over on every frame it is, exit when
// it stops being. A touch screen has a pointer only while a finger is down;
// a mouse always has one (SetHover).

#include "engine/core/Math.h"
#include "engine/core/World.h"

#include <array>
#include <cstdint>

namespace engine {

enum class Key { DevL, Back, Count };

class Input : public System {
public:
	/// Layer 2 holds shapes that the pointer never reports (contact circles).
	static constexpr int IgnorePointerLayer = 2;

	// Raw events, between frames.
	void PointerDown(Vec2 screen);
	void PointerMove(Vec2 screen);
	void PointerUp(Vec2 screen);
	void KeyDown(Key key);
	void KeyUp(Key key);
	/// A mouse hovers without a button; a touch screen does not.
	void SetHover(bool pointerAlwaysPresent) { hover = pointerAlwaysPresent; }
	void SetMultiTouch(bool enabled) { multiTouch = enabled; }
	/// The layers whose shapes receive pointer reports (bit i = layer i);
	/// every layer but the contact layer by default. Layer 2 is never
	/// reported, whatever the mask.
	void SetPointerLayers(std::uint32_t mask) { pointerLayers = mask; }
	std::uint32_t PointerLayers() const { return pointerLayers; }
	bool MultiTouch() const { return multiTouch; }

	// The frame's state.
	/// Screen pixels, origin top-left, y down.
	Vec2 PointerPosition() const { return position; }
	bool Held() const { return held; }
	bool Pressed() const { return pressed; }
	bool Released() const { return released; }
	/// The same, less presses that belong to a UI control.
	bool WorldHeld() const { return held && !pressOnUI; }
	bool WorldPressed() const { return pressed && !pressOnUI; }
	bool WorldReleased() const { return released && !pressOnUI; }
	/// The current (or just released) press began on a UI control.
	bool PressOnUI() const { return pressOnUI; }
	bool KeyHeld(Key key) const { return keys[Index(key)].held; }
	bool KeyPressed(Key key) const { return keys[Index(key)].pressed; }
	bool KeyReleased(Key key) const { return keys[Index(key)].released; }
	/// The object whose shape the pointer reports went to this frame.
	GameObject *Hovered() const { return hovered.Get(); }

	void FrameStep(World &world) override;
	void SceneUnloading(World &world) override;

private:
	struct KeyState {
		bool held = false;
		bool pressed = false;
		bool released = false;
		bool downEvent = false;
		bool upEvent = false;
	};
	static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }

	void Report(World &world);
	void ClickUI(World &world);

	Vec2 position;
	bool down = false;
	bool downEvent = false;
	bool upEvent = false;
	Vec2 downPosition;
	bool held = false;
	bool pressed = false;
	bool released = false;
	bool pressOnUI = false;
	Ref<GameObject> pressedUI;
	bool hover = false;
	bool multiTouch = true;
	std::uint32_t pointerLayers = ~(1u << IgnorePointerLayer);
	std::array<KeyState, static_cast<std::size_t>(Key::Count)> keys{};
	Ref<GameObject> hovered;
};

} // namespace engine
