/*
 * Owns the live and template object trees and runs their callbacks frame by frame. A component
 * passes through Awake, OnEnable and, in a later start pass, Start, and gets updates only after
 * that. Callbacks can change the very lists being walked, so growing lists are walked by index,
 * and destruction is queued as Ref handles that ApplyDestruction resolves at one point. While
 * loading is above 0, waking waits until a copied tree or a whole scene is complete. Component
 * callbacks go through Guard, which keeps an exception derived from std::exception from ending the
 * frame.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Counts a nested load or copy; waking is deferred while it is above 0.
struct Counter {
	int &value;
	// Being scoped, it also restores the count when a scene builder or a copy throws.
	explicit Counter(int &v) : value(v) { ++value; }
	~Counter() { --value; }
};

// Scheduled times are compared with a little slack, so that 15 steps of
// 0.02 s reach a 0.3 s wait despite rounding.
constexpr double TimeSlack = 1e-6;

std::uint64_t Key(Slots::Id id)
{
	// The index fills the high half and the generation the low half, so an id with index 2 and
	// generation 5 becomes 0x0000000200000005. A reused index with another generation therefore
	// has a different key.
	return (static_cast<std::uint64_t>(id.index) << 32u) | id.generation;
}

} // namespace

World::World() = default;

World::~World()
{
	// Kept objects go too, with their callbacks, like at the end of a run.
	for(auto &root : roots)
		TearDown(*root);
	// Freed only after all trees have had their callbacks, so an OnDestroy can still reach other
	// roots.
	roots.clear();
	templates.clear();
	for(auto &state : routines)
		state->DestroyFrame();
	routines.clear();
	tweens.KillAll();
}

void World::LogFailure(const Component *component, const GameObject *object, const char *what, const char *message)
{
	std::string who = component ? component->LogName() : object ? object->Path() : std::string("(gone)");
	Log().error("{} of {} failed: {}", what, who, message);
}

GameObject &World::CreateObject(std::string name, GameObject *parent)
{
	auto created = std::make_unique<GameObject>(*this, std::move(name));
	// Stays valid after the unique_ptr is moved into its owner's list, as the object itself does
	// not move.
	GameObject &object = *created;
	if(parent)
	{
		// The child takes over the parent's state, so one created under a template is dormant as
		// well and one under an inactive parent starts inactive.
		object.parent = parent;
		object.dormant = parent->dormant;
		object.activeInHierarchy = parent->activeInHierarchy;
		parent->children.push_back(std::move(created));
	}
	else
		roots.push_back(std::move(created));
	return object;
}

GameObject &World::CreateTemplate(std::string name)
{
	auto created = std::make_unique<GameObject>(*this, std::move(name));
	// This flag both keeps Wake from touching the object and tells SiblingsOf which list owns it.
	created->dormant = true;
	templates.push_back(std::move(created));
	return *templates.back();
}

// Returns the list that owns the object; DestroyNow erases from it to free the object.
std::vector<std::unique_ptr<GameObject>> &World::SiblingsOf(GameObject &object)
{
	if(object.parent)
		return object.parent->children;
	return object.dormant ? templates : roots;
}

GameObject &World::Instantiate(const GameObject &original, GameObject *parent)
{
	return Instantiate(original, original.LocalPosition(), parent);
}

// Works in passes: count the tree, copy it, remap references, place it, then wake it. The order
// matters, because Awake must see remapped fields and the final position.
GameObject &World::Instantiate(const GameObject &original, Vec3 position, GameObject *parent)
{
	Require(!parent || !parent->dormant, "cannot instantiate under a template");
	// Source handle to copy handle, as a vector sorted once the tree is
	// copied: a scene load instantiates thousands of small trees, and a hash
	// map would allocate a node per entry.
	std::vector<std::pair<std::uint64_t, Slots::Id>> copies;
	std::vector<std::pair<const Component *, Component *>> componentPairs;
	{
		std::size_t objects = 0, components = 0;
		auto count = [&](auto &self, const GameObject &source) -> void {
			++objects;
			components += source.components.size();
			for(const auto &child : source.children)
				self(self, *child);
		};
		// Counting first lets both vectors allocate once, whatever the size of the tree.
		count(count, original);
		copies.reserve(objects + components);
		componentPairs.reserve(components);
	}
	GameObject *copyRoot = nullptr;
	{
		// Holds back waking for the copy's objects until the block ends.
		Counter building(loading);
		// Depth first, children in order, so the copy has the same shape.
		auto copyTree = [&](auto &self, const GameObject &source, GameObject *into) -> GameObject & {
			GameObject &copy = CreateObject(source.name, into);
			copy.tag = source.tag;
			copy.layer = source.layer;
			copy.activeSelf = source.activeSelf;
			// Worked out from the copied tree alone, as the copy starts as a root; the requested
			// parent comes in later through SetParent.
			copy.activeInHierarchy = source.activeSelf && (!into || into->activeInHierarchy);
			copy.localPosition = source.localPosition;
			copy.localRotation = source.localRotation;
			copy.localScale = source.localScale;
			copy.components.reserve(source.components.size());
			copy.children.reserve(source.children.size());
			copies.emplace_back(Key(source.id), copy.id);
			for(const auto &component : source.components)
			{
				const ClassInfo &info = *component->info;
				if(!info.clone)
					throw GameError("class " + info.name + " cannot be copied");
				Component &added = copy.Attach(info.clone(*component), info);
				copies.emplace_back(Key(component->id), added.id);
				componentPairs.emplace_back(component.get(), &added);
			}
			for(const auto &child : source.children)
				self(self, *child, &copy);
			return copy;
		};
		copyRoot = &copyTree(copyTree, original, nullptr);
		std::sort(copies.begin(), copies.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
		RefRemap remap = [&copies](Slots::Id id) {
			const std::uint64_t key = Key(id);
			auto it = std::lower_bound(copies.begin(), copies.end(), key,
				[](const auto &entry, std::uint64_t value) { return entry.first < value; });
			// An id not in the table refers to something outside the copied tree and is kept, so
			// the copy shares that reference with the original.
			return it == copies.end() || it->first != key ? id : it->second;
		};
		// A separate pass, since a field may refer to an object that is copied after the component
		// holding it.
		for(auto &[source, copy] : componentPairs)
			for(const FieldInfo &field : copy->info->fields)
				if(field.remap)
					field.remap(*copy, remap);
		if(parent)
			copyRoot->SetParent(parent, false);
		// Set after the parent, because the position is a world position and would otherwise shift
		// with the new parent.
		copyRoot->SetPosition(position);
	}
	// Inside a scene load or an outer copy the count is still above 0, and that outer operation
	// does the waking.
	if(!loading)
		Wake(*copyRoot);
	return *copyRoot;
}

void World::Destroy(GameObject &object)
{
	if(object.destroying)
		return;
	// Makes a second request a no-op. Wake also tests the flag, so an object destroyed before it
	// woke gets no callbacks.
	object.destroying = true;
	toDestroy.emplace_back(object);
}

void World::QueueRemoval(Component &component)
{
	if(component.destroying)
		return;
	component.destroying = true;
	toRemove.emplace_back(component);
}

void World::KeepAcrossLoads(GameObject &object)
{
	// UnloadScene looks for kept objects among the roots only, so the flag on a child would have
	// no effect.
	Require(object.parent == nullptr, "only a root object can be kept across loads: \"" + object.Path() + "\"");
	for(const auto &root : roots)
		if(root.get() != &object && root->kept && root->name == object.name && !root->destroying)
		{
			// The one already kept wins; the newcomer never wakes if it has
			// not yet.
			Log().debug("dropping a second \"{}\"; the kept one stays", object.name);
			Destroy(object);
			return;
		}
	object.kept = true;
}

GameObject *World::Find(std::string_view pathOrName) const
{
	std::size_t slash = pathOrName.find('/');
	if(slash != std::string_view::npos)
	{
		// "a/b/c" is split into "a" and "b/c". Several roots may be named "a", so the search goes
		// on to the next one when the rest of the path is not found under the first.
		std::string_view first = pathOrName.substr(0, slash);
		for(const auto &root : roots)
			if(root->name == first)
				if(GameObject *found = root->Find(pathOrName.substr(slash + 1)))
					return found;
		return nullptr;
	}
	auto search = [&](auto &self, const GameObject &object) -> GameObject * {
		if(object.name == pathOrName)
			return const_cast<GameObject *>(&object);
		for(const auto &child : object.children)
			if(GameObject *found = self(self, *child))
				return found;
		return nullptr;
	};
	for(const auto &root : roots)
		if(GameObject *found = search(search, *root))
			return found;
	return nullptr;
}

// Parents wake before their children, and components in the order they are stored. Waking again is
// harmless: awoken and enableCalled keep a component from getting a callback twice, so a
// reactivated object gets OnEnable without another Awake.
void World::Wake(GameObject &object)
{
	// An object dropped before it woke (a second kept instance) never wakes.
	if(object.dormant || object.destroying || !object.activeInHierarchy)
		return;
	// By index with the size read at each turn, because an Awake may add components; the child
	// loop below does the same for children.
	for(std::size_t i = 0; i < object.components.size(); ++i)
	{
		Component &component = *object.components[i];
		if(!component.awoken)
			AwakeComponent(component);
		// Awake may have deactivated the object.
		if(component.enabled && object.activeInHierarchy)
			EnableComponent(component);
	}
	for(std::size_t i = 0; i < object.children.size(); ++i)
		Wake(*object.children[i]);
}

void World::AwakeComponent(Component &component)
{
	// Set before the callback, so an Awake that leads back into Wake does not run twice.
	component.awoken = true;
	// The component joins all three step lists; ApplyDestruction later takes it out of those it
	// has marked idle.
	for(auto &lists : updateLists)
		lists[component.info->order].emplace_back(component);
	component.inUpdateList = true;
	toStart.emplace_back(component);
	Guard(&component, "Awake", [&] { component.Awake(); });
}

void World::EnableComponent(Component &component)
{
	if(component.enableCalled || component.destroying)
		return;
	// Pairs the callbacks: OnDisable runs only after an OnEnable, and neither runs twice in a row.
	// Changing the flag before the call keeps this true when the callback toggles the component
	// itself.
	component.enableCalled = true;
	Guard(&component, "OnEnable", [&] { component.OnEnable(); });
}

void World::DisableComponent(Component &component)
{
	if(!component.enableCalled)
		return;
	component.enableCalled = false;
	Guard(&component, "OnDisable", [&] { component.OnDisable(); });
}

void World::ComponentEnabled(Component &component)
{
	EnableComponent(component);
}

void World::ComponentDisabled(Component &component)
{
	DisableComponent(component);
}

void World::ObjectActivated(GameObject &object)
{
	// Waking reaches the whole subtree; RefreshActive then walks the
	// children, whose components are already awake and enabled.
	if(!loading)
		Wake(object);
}

void World::ObjectDeactivated(GameObject &object)
{
	for(std::size_t i = 0; i < object.components.size(); ++i)
	{
		Component &component = *object.components[i];
		DisableComponent(component);
		// Deactivating the object ends its routines, whereas ComponentDisabled does not stop them
		// itself.
		component.StopAllRoutines();
	}
}

// Runs the routine at once up to its first wait, so part of its work is done before the caller
// gets the handle. The state is shared between the handle, the host's list and the world's list.
RoutineHandle World::StartRoutine(Component &host, Routine routine)
{
	std::shared_ptr<RoutineState> state = routine.Release();
	state->host = &host;
	state->world = this;
	RoutineHandle handle(state);
	// A routine cannot run on an object that is not awake and active.
	if(!host.owner->activeInHierarchy || host.owner->dormant)
	{
		Log().warn("{}: routine not started, the object is inactive", host.LogName());
		state->status = RoutineStatus::Stopped;
		state->DestroyFrame();
		return handle;
	}
	// Ended routines leave the host's list once it has doubled since the
	// last sweep, not at every start: a host starting thousands would scan
	// its whole list each time.
	if(host.routines.size() >= host.routineSweepAt)
	{
		std::erase_if(host.routines, [](const auto &s) { return s->status != RoutineStatus::Running; });
		// With 20 routines still running the next sweep comes at 40 entries; the floor of 8 avoids
		// sweeping tiny lists.
		host.routineSweepAt = std::max<std::size_t>(8, 2 * host.routines.size());
	}
	host.routines.push_back(state);
	routines.push_back(state);
	ResumeRoutine(state);
	return handle;
}

void World::ResumeRoutine(const std::shared_ptr<RoutineState> &state)
{
	// RunRoutines skips a state with this flag set, since a coroutine must not be resumed while it
	// is executing.
	state->running = true;
	state->handle.resume();
	state->running = false;
	if(state->status == RoutineStatus::Failed && state->error)
	{
		try
		{
			// Rethrown to get at the message, which an exception_ptr does not give directly.
			std::rethrow_exception(state->error);
		}
		catch(const std::exception &error)
		{
			LogFailure(state->host, nullptr, "routine", error.what());
		}
		catch(...)
		{
			LogFailure(state->host, nullptr, "routine", "unknown exception");
		}
		state->error = nullptr;
	}
	// Covers a routine that finished, failed or was stopped during its own run; the frame cannot
	// be destroyed before resume has returned.
	if(state->status != RoutineStatus::Running)
		state->DestroyFrame();
}

void World::RunRoutines()
{
	// Routines started during this pass have already run to their first wait, so they are left for
	// the next frame.
	std::size_t count = routines.size();
	for(std::size_t i = 0; i < count; ++i)
	{
		std::shared_ptr<RoutineState> state = routines[i];
		if(state->status != RoutineStatus::Running || state->running)
			continue;
		// Both conditions must hold: a later frame than waitFrame, and the resume time reached.
		// With waitFrame 10 the earliest resume is in frame 11, however short the wait.
		if(time.frameCount <= state->waitFrame || time.time + TimeSlack < state->resumeAt)
			continue;
		ResumeRoutine(state);
	}
	std::erase_if(routines, [](const auto &s) { return s->status != RoutineStatus::Running; });
}

void World::Invoke(Component &target, const std::string &method, float seconds)
{
	const MethodInfo &info = target.info->RequireMethod(method);
	// Checked before the message is built: every soldier launched asks.
	if(!info.args.empty())
		throw GameError("method " + target.info->name + "." + method + " takes arguments; it cannot be invoked later");
	// The stored frame means that even a delay of 0 runs in a later frame: a call requested in
	// frame 10 runs in frame 11 at the earliest.
	delayedCalls.push_back({Ref<Component>(target), &info, time.time + seconds, time.frameCount});
}

void World::CancelInvoke(const Component &target, const std::string &method)
{
	// An empty method name cancels all delayed calls of the target.
	std::erase_if(delayedCalls, [&](const DelayedCall &call) {
		return call.target.Get() == &target && (method.empty() || call.method->name == method);
	});
}

bool World::IsInvoking(const Component &target, const std::string &method) const
{
	return std::any_of(delayedCalls.begin(), delayedCalls.end(), [&](const DelayedCall &call) {
		return call.target.Get() == &target && call.method->name == method;
	});
}

void World::RunDelayedCalls()
{
	// Due calls are taken out of delayedCalls before any runs, so a method that invokes or cancels
	// others does not change a list being walked.
	std::vector<DelayedCall> due;
	std::erase_if(delayedCalls, [&](const DelayedCall &call) {
		if(!call.target)
			return true;
		if(time.frameCount <= call.frame || time.time + TimeSlack < call.due)
			return false;
		due.push_back(call);
		return true;
	});
	// Stable, so calls due at the same time run in the order they were requested.
	std::stable_sort(due.begin(), due.end(), [](const DelayedCall &a, const DelayedCall &b) { return a.due < b.due; });
	for(const DelayedCall &call : due)
		if(Component *target = call.target.Get())
			Guard(target, call.method->name.c_str(), [&] { call.method->Invoke(*target, {}); });
}

void World::RunStarts()
{
	// Compacted in place, keeping those still waiting for their OnEnable, so
	// a frame allocates nothing for the disabled components that always
	// wait. A Start may append to the list; those run in this pass too.
	std::size_t waiting = 0;
	for(std::size_t i = 0; i < toStart.size(); ++i)
	{
		Component *component = toStart[i].Get();
		if(!component || component->started)
			continue;
		if(!component->enableCalled)
		{
			// waiting never exceeds i, so an entry is overwritten only after it has been read.
			toStart[waiting++] = toStart[i];
			continue;
		}
		// Set before the call: a Start that throws is not tried again, and the component still
		// gets its updates.
		component->started = true;
		Guard(component, "Start", [&] { component->Start(); });
	}
	toStart.resize(waiting);
}

void World::RunUpdates(bool late)
{
	// The map yields execution orders from low to high, and within one order components run in the
	// order they woke.
	for(auto &[order, list] : updateLists[late ? LateUpdateStep : UpdateStep])
		for(std::size_t i = 0; i < list.size(); ++i)
		{
			Component *component = list[i].Get();
			// A component that wakes during this pass is appended and reached, but skipped, as its
			// Start has not run yet.
			if(!component || !component->started || !component->enableCalled)
				continue;
			if(late)
				Guard(component, "LateUpdate", [&] { component->LateUpdate(); });
			else
				Guard(component, "Update", [&] { component->Update(); });
		}
}

void World::RunFixedSteps()
{
	const float step = time.fixedDeltaTime;
	// Bounds the work of one frame: a maximum of 0.25 s with a step of 0.02 s gives ceil(12.5) + 1
	// = 14 steps.
	const int maxSteps = static_cast<int>(std::ceil(time.maximumDeltaTime / step)) + 1;
	// Carries the remainder between frames: 0.05 s at a step of 0.02 s runs two steps and leaves
	// 0.01 s for the next frame.
	fixedAccumulator += time.deltaTime;
	float frameDelta = time.deltaTime;
	for(int steps = 0; fixedAccumulator + TimeSlack >= step && steps < maxSteps; ++steps)
	{
		fixedAccumulator -= step;
		time.fixedTime += step;
		time.inFixedStep = true;
		// FixedUpdate and the systems read the step through DeltaTime; the frame's own value is
		// put back after each step.
		time.deltaTime = step;
		for(auto &[order, list] : updateLists[FixedUpdateStep])
			for(std::size_t i = 0; i < list.size(); ++i)
			{
				Component *component = list[i].Get();
				if(component && component->started && component->enableCalled)
					Guard(component, "FixedUpdate", [&] { component->FixedUpdate(); });
			}
		for(System *system : systems)
			system->FixedStep(*this);
		time.inFixedStep = false;
		time.deltaTime = frameDelta;
	}
	// Drops a backlog left when the step limit was reached, for example under a high time scale,
	// so it does not pile up over later frames.
	fixedAccumulator = std::min<double>(fixedAccumulator, step);
}

// Only runs the closing callbacks and stops routines; freeing the memory is up to the caller.
void World::TearDown(GameObject &object)
{
	// Children first, like a stack unwinding; each sees its parent intact.
	for(std::size_t i = 0; i < object.children.size(); ++i)
		TearDown(*object.children[i]);
	for(auto &component : object.components)
	{
		DisableComponent(*component);
		if(component->awoken)
		{
			// Cleared first, so OnDestroy runs at most once; a component that never woke does not
			// get one.
			component->awoken = false;
			Guard(component.get(), "OnDestroy", [&] { component->OnDestroy(); });
		}
		component->StopRoutinesForTeardown();
	}
	updateListsDirty = true;
}

void World::DestroyNow(GameObject &object)
{
	TearDown(object);
	// Looked up after TearDown, since its callbacks may have changed the list.
	auto &siblings = SiblingsOf(object);
	auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto &p) { return p.get() == &object; });
	if(it != siblings.end())
	{
		// Moved out first: destructors may look at the hierarchy.
		auto doomed = std::move(*it);
		siblings.erase(it);
	}
}

void World::Flush()
{
	if(inFrame)
		return;
	ApplyDestruction();
}

void World::ApplyDestruction()
{
	// An OnDestroy may queue further objects or components, so rounds repeat until both queues are
	// empty.
	while(!toRemove.empty() || !toDestroy.empty())
	{
		// Moved to a local, so requests made by the callbacks land in the fresh queue for the next
		// round.
		auto removals = std::move(toRemove);
		toRemove.clear();
		for(const Ref<Component> &ref : removals)
		{
			Component *component = ref.Get();
			if(!component)
				continue;
			// Taken now, because erasing from the owner's components frees the component.
			GameObject &owner = component->Owner();
			DisableComponent(*component);
			if(component->awoken)
			{
				component->awoken = false;
				Guard(component, "OnDestroy", [&] { component->OnDestroy(); });
			}
			component->StopRoutinesForTeardown();
			std::erase_if(owner.components, [&](const auto &p) { return p.get() == component; });
			updateListsDirty = true;
		}
		auto destroys = std::move(toDestroy);
		toDestroy.clear();
		for(const Ref<GameObject> &ref : destroys)
			if(GameObject *object = ref.Get())
				DestroyNow(*object);
	}
	if(updateListsDirty)
	{
		for(int step = 0; step < StepCount; ++step)
			for(auto &[order, list] : updateLists[step])
				std::erase_if(list, [step](const Ref<Component> &ref) {
					const Component *component = ref.Get();
					// Bit n of idleSteps stands for step n: the value 2 has bit 1 set and removes
					// the component from the Update list only.
					return !component || ((component->idleSteps >> step) & 1u);
				});
		updateListsDirty = false;
	}
}

void World::UnloadScene()
{
	// Systems are told first, while the old scene is still whole.
	for(System *system : systems)
		system->SceneUnloading(*this);
	std::vector<std::unique_ptr<GameObject>> keep;
	for(auto &root : roots)
		if(root->kept && !root->destroying)
			keep.push_back(std::move(root));
	auto doomed = std::move(roots);
	// Swapped in before the teardown, so a Find from an OnDestroy sees only the kept roots.
	roots = std::move(keep);
	// Kept roots were moved out and left null entries here.
	for(auto &root : doomed)
		if(root)
			TearDown(*root);
	doomed.clear();
	toDestroy.clear();
	toRemove.clear();
	// Both queues are empty now, so this call serves to compact the update lists that TearDown
	// marked dirty.
	ApplyDestruction();
}

void World::LoadNow(SceneBuilder builder)
{
	UnloadScene();
	// Remembered for ReloadScene, and set before the builder runs.
	currentScene = builder;
	{
		Counter scope(loading);
		builder(*this);
	}
	++loadCount;
	awaitingStart = true;
	// By index, because an Awake may create further roots.
	if(!loading)
		for(std::size_t i = 0; i < roots.size(); ++i)
			Wake(*roots[i]);
	// Applies what the waking callbacks queued, such as a second kept object that was dropped.
	Flush();
}

void World::LoadScene(SceneBuilder builder)
{
	// A later request in the same frame replaces an earlier one; only the last is loaded.
	if(inFrame)
		pendingLoad = std::make_unique<SceneBuilder>(std::move(builder));
	else
		LoadNow(std::move(builder));
}

void World::ReloadScene()
{
	Require(static_cast<bool>(currentScene), "no scene has been loaded, so none can be reloaded");
	LoadScene(currentScene);
}

void World::SetTimeScale(float scale)
{
	// Zero is allowed and pauses scaled time: Update still runs, with a deltaTime of 0, while
	// routines and delayed calls waiting for a later time stay pending.
	Require(scale >= 0.f && std::isfinite(scale), "time scale must be 0 or more");
	time.timeScale = scale;
}

void World::SetFixedDeltaTime(float seconds)
{
	// RunFixedSteps divides by this value and subtracts it until the debt is paid, so zero would
	// never get there.
	Require(seconds > 0.f && std::isfinite(seconds), "fixed step must be more than 0");
	time.fixedDeltaTime = seconds;
}

void World::SendApplicationFocus(bool hasFocus)
{
	std::vector<Component *> all;
	FindAll(all);
	// Held as Refs, so a component that a handler removes reads as null instead of dangling.
	std::vector<Ref<Component>> refs(all.begin(), all.end());
	for(const Ref<Component> &ref : refs)
		if(Component *component = ref.Get(); component && component->enableCalled)
			Guard(component, "OnApplicationFocus", [&] { component->OnApplicationFocus(hasFocus); });
	Flush();
}

void World::SendApplicationQuit()
{
	std::vector<Component *> all;
	// Includes inactive objects, and the test below asks for awoken rather than enableCalled, so
	// disabled components hear of the quit too.
	FindAll(all, true);
	std::vector<Ref<Component>> refs(all.begin(), all.end());
	for(const Ref<Component> &ref : refs)
		if(Component *component = ref.Get(); component && component->awoken)
			Guard(component, "OnApplicationQuit", [&] { component->OnApplicationQuit(); });
	Flush();
}

void World::Step(float unscaledDeltaTime)
{
	Require(!inFrame, "a frame cannot start inside another");
	inFrame = true;
	// A NaN or infinite input counts as 0, and a long stall is cut: 2 s with a maximum of 0.25 s
	// advances by 0.25 s.
	float dt = std::clamp(std::isfinite(unscaledDeltaTime) ? unscaledDeltaTime : 0.f, 0.f, time.maximumDeltaTime);
	++time.frameCount;
	time.unscaledDeltaTime = dt;
	time.unscaledTime += dt;
	time.deltaTime = dt * time.timeScale;
	time.time += time.deltaTime;

	// Runs before RunStarts, so a component that starts in this frame gets its first FixedUpdate
	// in the next frame or later.
	RunFixedSteps();
	for(System *system : systems)
		system->FrameStep(*this);
	RunStarts();
	awaitingStart = false;
	RunUpdates(false);
	RunRoutines();
	RunDelayedCalls();
	tweens.Step(time.deltaTime, time.frameCount);
	RunUpdates(true);
	ApplyDestruction();

	// Cleared before the load, because LoadNow ends with Flush, which does nothing inside a frame.
	inFrame = false;
	if(pendingLoad)
	{
		// Taken out first, so LoadPending is already false while the builder runs.
		auto builder = std::move(pendingLoad);
		LoadNow(std::move(*builder));
	}
}

} // namespace engine
