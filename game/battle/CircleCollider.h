#pragma once
// An area's contact circle: a child of the area with a trigger shape, on the
// layer pointer reports skip. It catches the soldiers sent to its area (and
// lets every other soldier cross), pulls each one in over 0.3 s and then
// hands it to the area: to the neutral rules while the area is neutral,
// otherwise to the owned area.

#include "engine/core/Describe.h"
#include "game/battle/SoldierAttack.h"

class CircleCollider : public engine::Component {
public:
	static constexpr const char *ClassName = "CircleCollider";
	static void Describe(engine::ClassBuilder<CircleCollider> &b);

	/// Seconds a caught soldier takes to reach the area's centre.
	static constexpr float PullTime = .3f;

	/// The area.
	engine::Ref<engine::GameObject> parent;
	/// The soldier most recently caught.
	engine::Ref<SoldierAttack> soldierAttack;

	void OnTriggerEnter(engine::Component &otherShape) override;

protected:
	void Start() override;
};
