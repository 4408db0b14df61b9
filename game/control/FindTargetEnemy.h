#pragma once
// An opponent area's discovery list. The area's own trigger circle grows at
// 5 world units per second from scene load, recording the areas whose
// contact circles it reaches, nearest first, until it has one entry fewer
// than the level has starting sides; then it returns to its set-up size for
// good. The area's own contact circle lies inside that circle, so the area
// records itself first, and that entry counts toward the threshold too.
//
// Only contact circles are recorded: they are the only "Untagged" objects
// the circle can meet (soldiers carry a tag of their own).

#include "engine/core/Describe.h"
#include "engine/physics/CircleShape.h"

#include <vector>

class LevelManager;

class FindTargetEnemy : public engine::Component {
public:
	static constexpr const char *ClassName = "FindTargetEnemy";
	static void Describe(engine::ClassBuilder<FindTargetEnemy> &b);

	/// World units per second.
	static constexpr float GrowthRate = 5.f;

	std::vector<engine::Ref<engine::GameObject>> TargetEnemy;
	/// The discovery list, in order of first contact.
	std::vector<engine::Ref<engine::GameObject>> Deneme;
	engine::Ref<LevelManager> levelManager;
	/// The growing circle's radius now.
	float Radius = 1.f;
	/// The circle's radius as the scene set it up.
	float FirstColliderRadius = 0.f;
	engine::Ref<engine::CircleShape> circleCollider;

	void OnTriggerEnter(engine::Component &otherShape) override;

protected:
	void Start() override;
	void Update() override;
};
