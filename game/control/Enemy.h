#pragma once
// An opponent area's decision: when its timer fires, attack the nearest area
// that is not its own side's. Nearness comes from the discovery list of the
// area's FindTargetEnemy, which is in order of distance; the choice is made
// against the tags the areas carry now, so an area that has changed hands
// since is judged by its new owner. The component also takes the area's
// part in the player's gesture: it reports the area as the drag's target
// while the pointer is over it, and hides its red circle.
//
// Present while an opponent owns the area: the capture rules add and remove
// it. Waves it starts are hosted here, so they stop when the player takes
// the area.

#include "engine/core/Describe.h"

#include <vector>

class FindTargetEnemy;
class LevelManager;

class Enemy : public engine::Component {
public:
	static constexpr const char *ClassName = "Enemy";
	static void Describe(engine::ClassBuilder<Enemy> &b);

	std::vector<engine::Ref<engine::GameObject>> TargetEnemyList;
	/// The target of the last successful search.
	engine::Ref<engine::GameObject> TargetEnemy;
	engine::Ref<LevelManager> levelManager;
	/// The discovery list's owner, on the same object.
	engine::Ref<FindTargetEnemy> targetEnemy;
	/// The launch-point holder (child 3).
	engine::Ref<engine::GameObject> SpawnPoints;
	/// Length of the discovery list at the last search.
	int EnemyCount = 0;
	/// Shown while the player aims at this area (child 5).
	engine::Ref<engine::GameObject> RedCircle;

	/// Picks the nearest area of another side and sends a wave there
	/// unless the match is decided.
	void TargetEnemyFind();

	void OnPointerOver() override;
	void OnPointerExit() override;

protected:
	void Start() override;
	void Update() override;
};
