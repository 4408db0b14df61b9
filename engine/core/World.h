#pragma once
// The world: every object of the running scene, the frame loop, the clocks,
// routines, delayed calls, tweens and the engine's services.
//
// One call to Step advances one frame, in this order:
//  1. Fixed steps: as many fixed steps of fixedDeltaTime as the scaled time
//     owes. Each runs every FixedUpdate, then the systems' fixed step
//     (physics, and the trigger reports that follow it).
//  2. The systems' frame step (the pointer's enter, over and leave reports),
//     so that components read this frame's pointer in their Update.
//  3. Start of every component that has not started yet.
//  4. Update, in (execution order, creation order).
//  5. Routines whose wait has ended, then delayed calls that are due, then
//     tweens: timed work sees the state the frame's updates left.
//  6. LateUpdate.
//  7. Deferred destruction and component removal, then a requested scene
//     load. Everything queued during the frame is applied here, at one
//     point, so a callback may destroy its own object safely.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

/// An engine subsystem stepped by the world (physics, input).
class System {
public:
	virtual ~System() = default;
	/// After every FixedUpdate of one fixed step.
	virtual void FixedStep(World &) {}
	/// Phase 2 of the frame.
	virtual void FrameStep(World &) {}
	/// The scene is about to be torn down for a load.
	virtual void SceneUnloading(World &) {}
};

class World {
public:
	using SceneBuilder = std::function<void(World &)>;

	World();
	~World();
	World(const World &) = delete;
	World &operator=(const World &) = delete;

	// Objects.
	GameObject &CreateObject(std::string name, GameObject *parent = nullptr);
	/// A template object: it and its descendants never wake; Instantiate
	/// copies of it. Templates outlive scene loads.
	GameObject &CreateTemplate(std::string name);
	/// A deep copy of an object tree with its components, references inside
	/// the tree remapped to the copy, placed at a world position and
	/// optionally under a parent, then woken if active.
	GameObject &Instantiate(const GameObject &original, Vec3 position, GameObject *parent = nullptr);
	GameObject &Instantiate(const GameObject &original, GameObject *parent = nullptr);
	/// Destruction takes effect at the end of the frame, or at Flush()
	/// between frames.
	void Destroy(GameObject &object);
	/// Keeps a root object across scene loads. A later load that creates a
	/// kept object of the same name drops the newcomer before it wakes.
	void KeepAcrossLoads(GameObject &object);

	/// The object at an absolute path "root/child", or the first object of
	/// that name anywhere (depth first, roots in order) when the text has no
	/// slash. Inactive objects are found too; templates are not.
	GameObject *Find(std::string_view pathOrName) const;
	const std::vector<std::unique_ptr<GameObject>> &Roots() const { return roots; }
	const std::vector<std::unique_ptr<GameObject>> &Templates() const { return templates; }
	template <class T>
	void FindAll(std::vector<T *> &out, bool includeInactive = false) const
	{
		for(const auto &root : roots)
			root->GetAllInChildren(out, includeInactive);
	}

	// Scenes.
	/// Replaces the scene: every object not kept is destroyed, then the
	/// builder runs with waking deferred until it returns, so a whole scene
	/// wakes together. During a frame the load happens at its end.
	void LoadScene(SceneBuilder builder);
	/// Loads the current scene again (at the end of the frame).
	void ReloadScene();
	bool LoadPending() const { return pendingLoad != nullptr; }
	std::uint64_t LoadCount() const { return loadCount; }
	/// False from a scene load until the first start pass of the frame after
	/// it: the new scene's objects are awake but have not started, so work
	/// from outside the frame (native messages) must wait. True when no scene
	/// was ever loaded.
	bool SceneStarted() const { return !awaitingStart; }

	// Time and the frame.
	const Time &GetTime() const { return time; }
	float DeltaTime() const { return time.deltaTime; }
	void SetTimeScale(float scale);
	void SetFixedDeltaTime(float seconds);
	/// Advances one frame of unscaled seconds.
	void Step(float unscaledDeltaTime);
	bool InFrame() const { return inFrame; }

	Random &GetRandom() { return random; }
	Tweens &GetTweens() { return tweens; }

	/// Asks the program to end after this frame (the leave panel's yes).
	void RequestQuit() { quitRequested = true; }
	bool QuitRequested() const { return quitRequested; }

	// Events.
	void SendApplicationFocus(bool hasFocus);
	void SendApplicationQuit();

	// Systems and services, one of each type.
	void AddSystem(System &system) { systems.push_back(&system); }
	template <class S>
	void SetService(S *service) { services[std::type_index(typeid(S))] = service; }
	template <class S>
	S *TryService() const
	{
		auto it = services.find(std::type_index(typeid(S)));
		return it == services.end() ? nullptr : static_cast<S *>(it->second);
	}
	/// The service; GameError when the world has none of that type.
	template <class S>
	S &Service() const
	{
		S *service = TryService<S>();
		if(!service)
			throw GameError(std::string("no service ") + typeid(S).name());
		return *service;
	}

	/// Runs action as one callback of component: an exception ends only the
	/// action and is logged with the component named. Returns false then.
	template <class F>
	bool Guard(const Component *component, const char *what, F &&action);
	/// The same for work that belongs to an object rather than a component.
	template <class F>
	bool GuardObject(const GameObject *object, const char *what, F &&action);
	/// Applies queued destruction and removal now; for work done between
	/// frames (events from the platform, loads). Does nothing inside a frame.
	void Flush();

	// Engine internals used by GameObject, Component and Routine.
	void Wake(GameObject &object);
	void ObjectActivated(GameObject &object);
	void ObjectDeactivated(GameObject &object);
	void ComponentEnabled(Component &component);
	void ComponentDisabled(Component &component);
	void QueueRemoval(Component &component);
	RoutineHandle StartRoutine(Component &host, Routine routine);
	void Invoke(Component &target, const std::string &method, float seconds);
	void CancelInvoke(const Component &target, const std::string &method);
	bool IsInvoking(const Component &target, const std::string &method) const;
	std::uint64_t NextSequence() { return ++sequence; }
	/// The per-frame steps, as Component::Idle numbers them.
	enum CallbackStep : std::uint8_t { FixedUpdateStep, UpdateStep, LateUpdateStep, StepCount };
	/// A component found that its class leaves a step empty.
	void StepIdle() { updateListsDirty = true; }

private:
	struct DelayedCall {
		Ref<Component> target;
		const struct MethodInfo *method;
		double due;
		std::uint64_t frame;
	};

	static void LogFailure(const Component *component, const GameObject *object, const char *what, const char *message);
	template <class F>
	bool GuardFor(const Component *component, const GameObject *object, const char *what, F &action);

	void AwakeComponent(Component &component);
	void EnableComponent(Component &component);
	void DisableComponent(Component &component);
	void RunFixedSteps();
	void RunStarts();
	void RunUpdates(bool late);
	void RunRoutines();
	void ResumeRoutine(const std::shared_ptr<RoutineState> &state);
	void RunDelayedCalls();
	void ApplyDestruction();
	void DestroyNow(GameObject &object);
	void TearDown(GameObject &object);
	void UnloadScene();
	void LoadNow(SceneBuilder builder);
	std::vector<std::unique_ptr<GameObject>> &SiblingsOf(GameObject &object);

	friend class GameObject;

	Time time;
	Random random;
	Tweens tweens{*this};
	std::uint64_t sequence = 0;
	double fixedAccumulator = 0.;
	bool inFrame = false;
	bool quitRequested = false;
	int loading = 0;
	std::uint64_t loadCount = 0;
	bool awaitingStart = false;

	std::vector<std::unique_ptr<GameObject>> roots;
	std::vector<std::unique_ptr<GameObject>> templates;
	std::vector<Ref<GameObject>> toWake;
	std::vector<Ref<GameObject>> toDestroy;
	std::vector<Ref<Component>> toRemove;

	// Per step (FixedUpdate, Update, LateUpdate), the components to call by
	// execution order; entries are nulled when a component leaves, and
	// compacted at the end of the frame, which also drops the components
	// whose class leaves that step empty. Most components (sprites, shapes,
	// texts) have none of the three, and a soldier army must not cost three
	// empty calls a soldier a frame.
	std::map<int, std::vector<Ref<Component>>> updateLists[StepCount];
	bool updateListsDirty = false;
	std::vector<Ref<Component>> toStart;

	std::vector<std::shared_ptr<RoutineState>> routines;
	std::vector<DelayedCall> delayedCalls;

	SceneBuilder currentScene;
	std::unique_ptr<SceneBuilder> pendingLoad;

	std::vector<System *> systems;
	std::unordered_map<std::type_index, void *> services;
};

template <class F>
bool World::Guard(const Component *component, const char *what, F &&action)
{
	return GuardFor(component, nullptr, what, action);
}

template <class F>
bool World::GuardObject(const GameObject *object, const char *what, F &&action)
{
	return GuardFor(nullptr, object, what, action);
}

template <class F>
bool World::GuardFor(const Component *component, const GameObject *object, const char *what, F &action)
{
	try
	{
		action();
		return true;
	}
	catch(const std::exception &error)
	{
		LogFailure(component, object, what, error.what());
	}
	return false;
}

} // namespace engine
