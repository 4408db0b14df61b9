/*
 * Measures a circle from its object's transform and enlists it with the world's Physics while
 * enabled. The physics pointer doubles as the registered flag: Register sets it, Unregister clears
 * it, and enabling, disabling and destruction test it first.
 */
#include "engine/physics/CircleShape.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

void CircleShape::Describe(ClassBuilder<CircleShape> &b)
{
	b.Field("radius", &CircleShape::radius).Field("offset", &CircleShape::offset).Field("group", &CircleShape::group);
}

// The physics pointer and slot keep their defaults; if copied, they would let the copy unregister
// the original's slot.
CircleShape::CircleShape(const CircleShape &other) : Component(other), radius(other.radius), offset(other.offset), group(other.group)
{
}

CircleShape::~CircleShape()
{
	// OnDisable normally ran already (the engine calls it before any
	// destruction); this only covers a shape torn down some other way.
	if(physics)
		physics->Unregister(*this);
}

Vec2 CircleShape::WorldCenter() const
{
	return Owner().TransformPoint(offset);
}

float CircleShape::WorldRadius() const
{
	Vec3 scale = Owner().LossyScale();
	// Radius 0.5 under scale (2, -3) gives 1.5.
	float r = radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
	// NaN fails this comparison too and becomes 0.
	return r > 0.f ? r : 0.f;
}

void CircleShape::OnEnable()
{
	if(physics)
		return;
	Physics *service = GetWorld().TryService<Physics>();
	if(!service)
	{
		static std::atomic<bool> warned{false};
		if(!warned.exchange(true))
			Log().warn("{}: the world has no Physics service; this shape (and any other like it) does nothing",
				LogName());
		return;
	}
	service->Register(*this);
}

void CircleShape::OnDisable()
{
	if(physics)
		physics->Unregister(*this);
}

} // namespace engine
