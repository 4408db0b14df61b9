#pragma once
// Tweens: one property of one object moved from its value at the tween's
// start to a target over a duration, on scaled frame time. The start value
// is taken at the first step (after any delay), so a tween queued behind
// another begins where that one ended. A tween may loop: Restart legs, or
// Yoyo legs that alternate direction (four Yoyo legs end where they began);
// -1 loops forever. Killing a tween, or all tweens of an object, never runs
// completion actions unless asked to. A tween whose object is destroyed ends
// silently; one whose action throws is logged and killed, the others go on.

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class GameObject;
class World;

enum class LoopType { Restart, Yoyo };
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, InOutSine };

float ApplyEase(Ease ease, float t);

struct TweenState {
	Ref<GameObject> target;
	float duration = 0.f;
	float delay = 0.f;
	float elapsed = 0.f;
	int loops = 1;
	int legsDone = 0;
	LoopType loopType = LoopType::Restart;
	Ease ease = Ease::Linear;
	bool started = false;
	bool killed = false;
	std::uint64_t createdFrame = 0;
	/// Records the start value; runs at the first step.
	std::function<void()> capture;
	/// Applies progress 0..1 (already eased) to the property.
	std::function<void(float)> apply;
	std::function<void()> onUpdate;
	std::function<void()> onComplete;
};

/// Configures and controls one tween; harmless once the tween has ended.
class TweenHandle {
public:
	TweenHandle() = default;
	explicit TweenHandle(std::weak_ptr<TweenState> state) : state(std::move(state)) {}

	TweenHandle &OnUpdate(std::function<void()> action);
	TweenHandle &OnComplete(std::function<void()> action);
	/// Number of legs (-1 forever) and how each leg after the first runs.
	TweenHandle &SetLoops(int loops, LoopType type = LoopType::Restart);
	TweenHandle &SetDelay(float seconds);
	TweenHandle &SetEase(Ease ease);
	bool Active() const;
	/// Stops the tween; its completion runs only when complete is true, and
	/// then with the property at its end value.
	void Kill(bool complete = false);

private:
	std::weak_ptr<TweenState> state;
};

class Tweens {
public:
	explicit Tweens(World &world) : world(world) {}

	TweenHandle Move(GameObject &object, Vec3 to, float duration);
	TweenHandle LocalMoveY(GameObject &object, float to, float duration);
	TweenHandle Scale(GameObject &object, Vec3 to, float duration);
	/// A target given for x and y only has a depth of 0.
	TweenHandle Scale(GameObject &object, Vec2 to, float duration) { return Scale(object, Vec3(to, 0.f), duration); }
	TweenHandle RotateZ(GameObject &object, float toDegrees, float duration);
	/// A float from a start to a target, handed to set on every step; the
	/// tween belongs to object (killed with its tweens, ends with it).
	TweenHandle Value(GameObject &object, float from, float to, float duration, std::function<void(float)> set);
	/// A property read by get at the start and written by set.
	TweenHandle Property(GameObject &object, std::function<float()> get, std::function<void(float)> set, float to,
		float duration);

	/// Kills every tween of the object; returns how many.
	int Kill(const GameObject &object, bool complete = false);
	/// Kills, without completions, every tween of a live object that is not
	/// a template: what Kill on every object of the scene would do, in one
	/// pass over the tweens. Returns how many.
	int KillInScene();
	void KillAll();
	std::size_t Count() const;

	/// Advances every tween by the frame's scaled time. World only.
	void Step(float deltaTime, std::uint64_t frame);

private:
	TweenHandle Add(GameObject &object, float duration, std::function<void()> capture, std::function<void(float)> apply);
	void Finish(TweenState &tween);

	World &world;
	std::vector<std::shared_ptr<TweenState>> tweens;
};

} // namespace engine
