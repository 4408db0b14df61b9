#pragma once
// A marching soldier. It walks a straight line toward its target area at
// AttackSpeed, turns to face the target, and dies with the first enemy
// soldier it touches, taking that one along. 0.3 s after launch it takes its
// side's tag and switches its contact shape on, so it cannot fight or be
// caught while it still stands on its own area's launch points.
//
// The fight rule runs in both soldiers of a touching pair, in either order,
// and relies on destruction being deferred to the end of the frame: the
// first to run marks the other and dies; the other, finding itself marked
// by a soldier that is not yet gone, still finds that soldier unmarked and
// dies too. A soldier that is marked by a third one survives the contact and
// drops its mark.

#include "engine/core/Describe.h"
#include "engine/physics/CircleShape.h"
#include "game/battle/Soldier.h"

#include <string>

class SoldierAttack : public engine::Component {
public:
	static constexpr const char *ClassName = "SoldierAttack";
	static void Describe(engine::ClassBuilder<SoldierAttack> &b);

	/// Seconds after launch before the soldier takes its tag and can touch.
	static constexpr float ArmDelay = .3f;

	/// The area the soldier marches to.
	engine::Ref<engine::GameObject> target;
	/// World units per second.
	float AttackSpeed = 5.f;
	/// The side tag the soldier takes when it arms.
	std::string tag;
	/// Direction of travel; only its direction matters.
	engine::Vec3 direction;
	/// The sender's side record.
	Soldier soldier;
	/// The contact shape (the engine's physics has no bodies).
	engine::Ref<engine::CircleShape> rigidbody2D;
	float starttime = 0.f;
	/// From the soldier to its target.
	engine::Vec3 v_diff;
	/// Heading in radians, measured from +y.
	float atan2 = 0.f;
	float touchedtime = 0.f;
	/// 0, or the identifier of the enemy soldier that marked this one.
	int touched = 0;
	/// The target area has caught the soldier.
	bool collect = false;

	/// Arms the soldier: its side's tag and its contact shape.
	void TagSelect();
	/// The object's unique identifier, never 0.
	int Identifier() const;
	/// The soldier leaves the physics world now and the scene at the end of
	/// the frame.
	void Die();

	void OnTriggerEnter(engine::Component &otherShape) override;

protected:
	void Start() override;
	void Update() override;
};
