/*
 * Drives property animations as pairs of closures: capture records a start value and apply writes
 * the value for an eased progress. The factory methods hand such a pair to Add, which keeps the
 * shared state in the list and returns a weak handle for configuring it. Step then advances the
 * list once a frame, calling capture once and afterwards apply, onUpdate and finally onComplete.
 * Ending a tween just sets its killed flag; entries leave the list at the end of Step, so actions
 * may add or kill tweens during the walk.
 */
#include "engine/core/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Progress 0 maps to 0 and 1 to 1 on each curve, up to rounding, so legs join without a jump.
// OutBack overshoots in between: t = 0.6 gives about 1.1, so a setter must accept values a little
// past the target.
float ApplyEase(Ease ease, float t)
{
	switch(ease)
	{
		case Ease::Linear: return t;
		case Ease::InQuad: return t * t;
		case Ease::OutQuad: return t * (2.f - t);
		// Both halves give 0.5 at t = 0.5; at t = 0.75 the second gives -1 + 2.5 * 0.75 = 0.875.
		case Ease::InOutQuad: return t < .5f ? 2.f * t * t : -1.f + (4.f - 2.f * t) * t;
		case Ease::OutBack:
		{
			constexpr float c1 = 1.70158f;
			constexpr float c3 = c1 + 1.f;
			float u = t - 1.f;
			return 1.f + c3 * u * u * u + c1 * u * u;
		}
		case Ease::InOutSine: return -(std::cos(Pi * t) - 1.f) / 2.f;
	}
	return t;
}

// The lock fails once the state is gone, which turns a late call on an old handle into a no-op. A
// new action replaces the previous one.
TweenHandle &TweenHandle::OnUpdate(std::function<void()> action)
{
	if(auto locked = state.lock())
		locked->onUpdate = std::move(action);
	return *this;
}

TweenHandle &TweenHandle::OnComplete(std::function<void()> action)
{
	if(auto locked = state.lock())
		locked->onComplete = std::move(action);
	return *this;
}

TweenHandle &TweenHandle::SetLoops(int loops, LoopType type)
{
	if(auto locked = state.lock())
	{
		// Zero is stored as a single leg. A negative count stays as it is and runs until killed,
		// because Step tests loops >= 0 before it ends a tween.
		locked->loops = loops == 0 ? 1 : loops;
		locked->loopType = type;
	}
	return *this;
}

TweenHandle &TweenHandle::SetDelay(float seconds)
{
	// Step reads the delay only until the tween has started; setting it later has no effect.
	if(auto locked = state.lock())
		locked->delay = std::max(0.f, seconds);
	return *this;
}

TweenHandle &TweenHandle::SetEase(Ease ease)
{
	if(auto locked = state.lock())
		locked->ease = ease;
	return *this;
}

bool TweenHandle::Active() const
{
	auto locked = state.lock();
	// A killed tween can stay in the list until Step compacts it, so an unexpired pointer alone
	// does not mean it is running.
	return locked && !locked->killed;
}

void TweenHandle::Kill(bool complete)
{
	auto locked = state.lock();
	if(!locked || locked->killed)
		return;
	// Set before any action runs, so a Kill from inside apply or onComplete returns at once.
	locked->killed = true;
	if(complete && locked->target)
	{
		// A tween that never stepped has no start value yet, and apply would interpolate from an
		// unfilled cell.
		if(!locked->started && locked->capture)
			locked->capture();
		// An even number of Yoyo legs ends at the start value: loops = 4 applies progress 0, loops
		// = 3 applies 1. An endless Yoyo is completed at its target.
		bool reversed = locked->loopType == LoopType::Yoyo && locked->loops > 0 && locked->loops % 2 == 0;
		locked->apply(ApplyEase(locked->ease, reversed ? 0.f : 1.f));
		if(locked->onComplete)
			locked->onComplete();
	}
}

TweenHandle Tweens::Add(GameObject &object, float duration, std::function<void()> capture, std::function<void(float)> apply)
{
	auto tween = std::make_shared<TweenState>();
	tween->target = &object;
	tween->duration = std::max(0.f, duration);
	tween->capture = std::move(capture);
	tween->apply = std::move(apply);
	// Step skips a tween whose createdFrame is not below the current frame: one added during frame
	// 10 first moves in frame 11.
	tween->createdFrame = world.GetTime().frameCount;
	// The list holds the owning reference; the handle is weak and does not keep the tween alive.
	tweens.push_back(tween);
	return TweenHandle(tween);
}

namespace {

// Each property tween keeps its start value in a shared cell that capture
// fills and apply reads.
template <class V, class Get, class Set>
std::pair<std::function<void()>, std::function<void(float)>> MakeProperty(Ref<GameObject> ref, V to, Get get, Set set)
{
	auto from = std::make_shared<V>();
	return {[ref, from, get] {
		if(GameObject *object = ref.Get())
			*from = get(*object);
	},
		[ref, from, to, set](float t) {
			if(GameObject *object = ref.Get())
				set(*object, Lerp(*from, to, t));
		}};
}

} // namespace

TweenHandle Tweens::Move(GameObject &object, Vec3 to, float duration)
{
	auto [capture, apply] = MakeProperty(Ref<GameObject>(object), to, [](GameObject &o) { return o.Position(); },
		[](GameObject &o, Vec3 v) { o.SetPosition(v); });
	return Add(object, duration, capture, apply);
}

TweenHandle Tweens::LocalMoveY(GameObject &object, float to, float duration)
{
	auto [capture, apply] = MakeProperty(Ref<GameObject>(object), to, [](GameObject &o) { return o.LocalPosition().y; },
		[](GameObject &o, float y) {
			// x and z are read again at each step, so other code can move the object along them
			// meanwhile.
			Vec3 p = o.LocalPosition();
			o.SetLocalPosition({p.x, y, p.z});
		});
	return Add(object, duration, capture, apply);
}

TweenHandle Tweens::Scale(GameObject &object, Vec3 to, float duration)
{
	auto [capture, apply] = MakeProperty(Ref<GameObject>(object), to, [](GameObject &o) { return o.LocalScale(); },
		[](GameObject &o, Vec3 v) { o.SetLocalScale(v); });
	return Add(object, duration, capture, apply);
}

TweenHandle Tweens::RotateZ(GameObject &object, float toDegrees, float duration)
{
	// The angle is interpolated as a plain number: from 350 to 10 it sweeps back through 180.
	auto [capture, apply] = MakeProperty(Ref<GameObject>(object), toDegrees,
		[](GameObject &o) { return o.LocalRotation(); }, [](GameObject &o, float z) { o.SetLocalRotation(z); });
	return Add(object, duration, capture, apply);
}

TweenHandle Tweens::Value(GameObject &object, float from, float to, float duration, std::function<void(float)> set)
{
	// The start is given, so there is nothing to capture; Step and Kill test for the empty
	// function.
	return Add(object, duration, {}, [from, to, set = std::move(set)](float t) { set(Lerp(from, to, t)); });
}

TweenHandle Tweens::Property(GameObject &object, std::function<float()> get, std::function<void(float)> set, float to,
	float duration)
{
	auto from = std::make_shared<float>();
	return Add(object, duration, [from, get = std::move(get)] { *from = get(); },
		[from, to, set = std::move(set)](float t) { set(Lerp(*from, to, t)); });
}

int Tweens::Kill(const GameObject &object, bool complete)
{
	int count = 0;
	if(!complete)
	{
		// Nothing runs, so nothing can change the list under the loop.
		for(const auto &tween : tweens)
			if(!tween->killed && tween->target.Get() == &object)
			{
				tween->killed = true;
				++count;
			}
		return count;
	}
	// Copied: a completion may start or kill other tweens.
	auto snapshot = tweens;
	// The killed flag is tested at each turn, since an earlier completion may have ended a later
	// tween in the copy.
	for(const auto &tween : snapshot)
		if(!tween->killed && tween->target.Get() == &object)
		{
			TweenHandle(tween).Kill(complete);
			++count;
		}
	return count;
}

int Tweens::KillInScene()
{
	int count = 0;
	for(const auto &tween : tweens)
	{
		const GameObject *object = tween->target.Get();
		if(!tween->killed && object && !object->IsTemplate())
		{
			tween->killed = true;
			++count;
		}
	}
	return count;
}

void Tweens::KillAll()
{
	// Only marked: a completion may call this while Step walks the list,
	// which Step compacts when it is done.
	for(const auto &tween : tweens)
		tween->killed = true;
}

std::size_t Tweens::Count() const
{
	return static_cast<std::size_t>(std::count_if(tweens.begin(), tweens.end(), [](const auto &t) { return !t->killed; }));
}

void Tweens::Finish(TweenState &tween)
{
	// Marked first, so the handle already reads as inactive inside the completion.
	tween.killed = true;
	if(tween.onComplete)
		tween.onComplete();
}

void Tweens::Step(float deltaTime, std::uint64_t frame)
{
	// By index over the tweens that existed when the step began: actions may
	// add tweens, which start stepping next frame.
	std::size_t count = tweens.size();
	for(std::size_t i = 0; i < count; ++i)
	{
		// A copy of the pointer, because an action that adds a tween may reallocate the vector.
		std::shared_ptr<TweenState> tween = tweens[i];
		if(tween->killed || tween->createdFrame >= frame)
			continue;
		if(!tween->target)
		{
			tween->killed = true;
			continue;
		}
		bool ok = world.GuardObject(tween->target.Get(), "tween", [&] {
				float dt = deltaTime;
				if(!tween->started)
				{
					if(tween->delay > 0.f)
					{
						tween->delay -= dt;
						if(tween->delay > 0.f)
							return;
						// Time beyond the delay counts towards the first leg: 0.01 s of delay left
						// and a 0.03 s step give dt = 0.02.
						dt = -tween->delay;
					}
					tween->started = true;
					if(tween->capture)
						tween->capture();
				}
				tween->elapsed += dt;
				while(!tween->killed)
				{
					// legsDone counts from 0, so the second, fourth and later even legs run
					// backward.
					bool backward = tween->loopType == LoopType::Yoyo && tween->legsDone % 2 == 1;
					// The slack lets 50 steps of 0.02 s finish a 1 s leg despite
					// float rounding.
					if(tween->duration > 0.f && tween->elapsed + 1e-5f < tween->duration)
					{
						float t = tween->elapsed / tween->duration;
						tween->apply(ApplyEase(tween->ease, backward ? 1.f - t : t));
						if(tween->onUpdate)
							tween->onUpdate();
						return;
					}
					// Lands exactly on the end of the leg, whatever the step size was.
					tween->apply(ApplyEase(tween->ease, backward ? 0.f : 1.f));
					++tween->legsDone;
					bool done = tween->loops >= 0 && tween->legsDone >= tween->loops;
					if(tween->onUpdate)
						tween->onUpdate();
					if(done)
					{
						Finish(*tween);
						return;
					}
					// An endless loop of zero length would never yield.
					if(tween->duration <= 0.f)
						return;
					// The surplus carries into the next leg: 1.3 s elapsed on a 1 s leg continues
					// at 0.3 s within this same step. The clamp covers a leg that ended through
					// the slack, slightly short of its duration.
					tween->elapsed = std::max(0.f, tween->elapsed - tween->duration);
				}
			});
		if(!ok)
			tween->killed = true;
	}
	std::erase_if(tweens, [](const auto &t) { return t->killed; });
}

} // namespace engine
