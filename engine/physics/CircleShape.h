#pragma once
// A circle trigger: the only shape the engine's physics knows. There are no
// bodies, forces or contacts to resolve; a shape only reports, through
// OnTriggerEnter on every component of its object, that it began to overlap
// another shape (see Physics.h for the rules).
//
//   auto &shape = soldier.AddComponent<engine::CircleShape>();
//   shape.SetRadius(0.15f);
//
// Geometry, read by the physics at every fixed step:
//  - centre: the object's transform applied to `offset` (local units);
//  - world radius: radius x max(|lossy scale x|, |lossy scale y|) of the
//    object, so a scaled object has a scaled circle (a negative radius counts
//    as 0);
//  - layer: the object's layer (0..31), read each step, so an area that
//    changes owner and layer is filtered by its new layer from the next step.
//  - group: shapes that share a non-zero group never pair, whatever their
//    layers (0, the default, pairs with everything its layer meets). Give
//    one group to shapes whose meetings nobody listens for, such as the
//    soldiers of one side, so the physics never finds, sorts or compares
//    those pairs. Read each step, like the layer: a pair whose shapes come
//    to share a group is dropped, and reported again if they part groups
//    while still overlapping.
// Changing `radius`, `offset` or `group` is picked up at the next step.
//
// The component's enabled flag is the shape's: OnEnable registers it with
// the world's Physics service (world.TryService<Physics>()), OnDisable
// unregisters it and drops all its pairs at once, so a disabled shape has no
// overlaps. Deactivating or destroying the object does the same, because the
// engine calls OnDisable then. Enabling it again reports every overlap it
// then has. A shape whose world has no Physics service when it is enabled
// does nothing (a warning is logged once per process); it does not join a
// Physics added later until it is enabled again.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

class Physics;

class CircleShape : public Component {
public:
	static constexpr const char *ClassName = "CircleShape";
	static void Describe(ClassBuilder<CircleShape> &b);

	CircleShape() = default;
	/// A copy (Instantiate) gets the radius and offset, not the registration.
	CircleShape(const CircleShape &other);
	~CircleShape() override;

	/// Local units.
	float radius = 0.5f;
	/// The circle's centre in the object's local space.
	Vec2 offset;
	/// 0, or a group whose shapes never pair with one another.
	int group = 0;

	float Radius() const { return radius; }
	/// Takes effect at the next fixed step (queries see it at once).
	void SetRadius(float value) { radius = value; }
	Vec2 Offset() const { return offset; }
	void SetOffset(Vec2 value) { offset = value; }
	int Group() const { return group; }
	void SetGroup(int value) { group = value; }

	/// The centre now, in world space.
	Vec2 WorldCenter() const;
	/// The radius now, in world units.
	float WorldRadius() const;
	/// Registered with a Physics: enabled, active, and the world has one.
	bool Registered() const { return physics != nullptr; }

protected:
	void OnEnable() override;
	void OnDisable() override;

private:
	friend class Physics;

	Physics *physics = nullptr;
	std::uint32_t slot = 0;
};

} // namespace engine
