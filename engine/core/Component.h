#pragma once
// The base of everything that acts on an object. A component class overrides
// the callbacks it needs and describes itself for the registry:
//
//   class Spinner : public engine::Component {
//   public:
//       static constexpr const char *ClassName = "Spinner";
//       static void Describe(engine::ClassBuilder<Spinner> &b) { b.Field("speed", &Spinner::speed); }
//       float speed = 90.f;
//   protected:
//       void Update() override { Owner().SetLocalRotation(...); }
//   };
//
// Callback order for one component: Awake once, when its object is first
// active in the hierarchy; OnEnable each time it becomes active and enabled;
// Start once, before its first FixedUpdate or Update; then FixedUpdate,
// Update and LateUpdate while active and enabled; OnDisable when it stops
// being active and enabled; OnDestroy once, if Awake ran. A component added
// at run time is awakened at once. Removal and destruction take effect at the
// end of the frame.

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;
struct ClassInfo;

class Component {
public:
	Component();
	/// A copy gets the source's data and none of its engine state: it belongs
	/// to no object and has not been awakened.
	Component(const Component &other);
	Component &operator=(const Component &) = delete;
	virtual ~Component();

	GameObject &Owner() const { return *owner; }
	World &GetWorld() const;
	const ClassInfo &Info() const { return *info; }
	const std::string &ClassName() const;
	/// "path/of/object:ClassName", for log lines.
	std::string LogName() const;

	bool Enabled() const { return enabled; }
	void SetEnabled(bool value);
	bool IsActiveAndEnabled() const;
	bool Started() const { return started; }
	/// Removal requested; the component still answers until the frame ends.
	bool IsDestroying() const { return destroying; }

	/// Runs the routine to its first wait and hosts it here.
	RoutineHandle StartRoutine(Routine routine);
	void StopAllRoutines();
	/// Calls the registered method of that name after the given scaled
	/// seconds. GameError when this class registers no such method.
	void Invoke(const std::string &method, float seconds);
	void CancelInvoke(const std::string &method = {});
	bool IsInvoking(const std::string &method) const;

	Slots::Id HandleId() const { return id; }

	// Events from the engine's systems, delivered to every component of the
	// object concerned.
	/// A trigger shape of this object began to overlap another shape. The
	/// default does nothing and marks the component as not listening, so
	/// the physics stops calling it; an override must never call it.
	virtual void OnTriggerEnter(Component &otherShape);
	/// False once the default OnTriggerEnter has run for this component.
	bool HearsTriggers() const { return !triggerDeaf; }
	virtual void OnPointerEnter() {}
	/// Every frame while the pointer is over this object's shape.
	virtual void OnPointerOver() {}
	virtual void OnPointerExit() {}
	virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
	virtual void OnApplicationQuit() {}

protected:
	virtual void Awake() {}
	virtual void OnEnable() {}
	virtual void Start() {}
	// The defaults of the three steps tell the world that this class has no
	// such step, and the world stops calling it for this component; an
	// override must therefore never call them.
	virtual void Update();
	virtual void FixedUpdate();
	virtual void LateUpdate();
	virtual void OnDisable() {}
	virtual void OnDestroy() {}

private:
	friend class World;
	friend class GameObject;

	void StopRoutinesForTeardown();
	/// A base step ran: the class does not override it.
	void Idle(std::uint8_t step);

	GameObject *owner = nullptr;
	const ClassInfo *info = nullptr;
	Slots::Id id;
	std::uint64_t sequence = 0;
	bool enabled = true;
	bool awoken = false;
	bool started = false;
	bool enableCalled = false;
	bool destroying = false;
	bool inUpdateList = false;
	bool triggerDeaf = false;
	/// The steps (bits by World::CallbackStep) its class leaves empty.
	std::uint8_t idleSteps = 0;
	std::vector<std::shared_ptr<RoutineState>> routines;
	std::size_t routineSweepAt = 8;
};

} // namespace engine
