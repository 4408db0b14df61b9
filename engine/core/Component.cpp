/*
 * Ties a component to its slot id, its owner and the world that runs it. Requests for delayed
 * calls, routines and enabling pass through the owner to the world, so they need an attached
 * component, while LogName also answers for a detached one. Base steps report themselves as idle,
 * and the destructor stops the routines still hosted here.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

Component::Component() : id(Slots::Acquire(this))
{
}

// The copy takes its own slot, so handles to the source do not lead to it. The idle marks carry
// over because they depend on the class, not on the instance.
Component::Component(const Component &other)
	: id(Slots::Acquire(this)), enabled(other.enabled), triggerDeaf(other.triggerDeaf), idleSteps(other.idleSteps)
{
}

Component::~Component()
{
	StopRoutinesForTeardown();
	Slots::Release(id);
}

World &Component::GetWorld() const
{
	return owner->GetWorld();
}

const std::string &Component::ClassName() const
{
	return info->name;
}

std::string Component::LogName() const
{
	std::string text = owner ? owner->Path() : std::string("(detached)");
	return text + ":" + (info ? info->name : std::string("?"));
}

void Component::Update()
{
	Idle(World::UpdateStep);
}

void Component::FixedUpdate()
{
	Idle(World::FixedUpdateStep);
}

void Component::LateUpdate()
{
	Idle(World::LateUpdateStep);
}

void Component::OnTriggerEnter(Component &otherShape)
{
	(void)otherShape;
	triggerDeaf = true;
}

void Component::Idle(std::uint8_t step)
{
	// One bit for each step: step 1 sets the value 2, and bits set earlier stay.
	idleSteps |= static_cast<std::uint8_t>(1u << step);
	GetWorld().StepIdle();
}

void Component::SetEnabled(bool value)
{
	if(enabled == value)
		return;
	// The flag changes even before Awake or on an inactive object; the world is told only when the
	// effective state changes with it.
	enabled = value;
	if(!owner || !awoken || !owner->ActiveInHierarchy())
		return;
	if(value)
		GetWorld().ComponentEnabled(*this);
	else
		GetWorld().ComponentDisabled(*this);
}

bool Component::IsActiveAndEnabled() const
{
	return enableCalled;
}

RoutineHandle Component::StartRoutine(Routine routine)
{
	return GetWorld().StartRoutine(*this, std::move(routine));
}

void Component::StopAllRoutines()
{
	// Copied: stopping may not reach back into this list, but be safe.
	auto running = routines;
	for(const auto &state : running)
		RoutineHandle(state).Stop();
	routines.clear();
}

void Component::StopRoutinesForTeardown()
{
	// The list is emptied and each host cleared before Stop, so a stopping routine finds no way
	// back to this half-destroyed component.
	auto running = std::move(routines);
	routines.clear();
	for(const auto &state : running)
	{
		state->host = nullptr;
		RoutineHandle(state).Stop();
	}
}

void Component::Invoke(const std::string &method, float seconds)
{
	GetWorld().Invoke(*this, method, seconds);
}

void Component::CancelInvoke(const std::string &method)
{
	GetWorld().CancelInvoke(*this, method);
}

bool Component::IsInvoking(const std::string &method) const
{
	return GetWorld().IsInvoking(*this, method);
}

} // namespace engine
