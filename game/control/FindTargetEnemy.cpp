/*
 * Widens the area's trigger circle a little each frame and stores the parent of each "Untagged"
 * object it touches, so contact order becomes list order, until the list is long enough and the
 * circle snaps back.
 */
#include "game/control/FindTargetEnemy.h"

#include "engine/core/World.h"
#include "game/control/LevelManager.h"

void FindTargetEnemy::Describe(engine::ClassBuilder<FindTargetEnemy> &b)
{
	b.Field("TargetEnemy", &FindTargetEnemy::TargetEnemy)
		.Field("Deneme", &FindTargetEnemy::Deneme)
		.Field("levelManager", &FindTargetEnemy::levelManager)
		.Field("Radius", &FindTargetEnemy::Radius)
		.Field("FirstColliderRadius", &FindTargetEnemy::FirstColliderRadius)
		.Field("circleCollider", &FindTargetEnemy::circleCollider);
}

void FindTargetEnemy::Start()
{
	engine::CircleShape &circle = Owner().Get<engine::CircleShape>();
	circleCollider = circle;
	levelManager = LevelManager::Above(Owner());
	Radius = FirstColliderRadius = circle.radius;
}

void FindTargetEnemy::Update()
{
	engine::CircleShape &circle = *circleCollider;
	const int sides = static_cast<int>((*levelManager).Players.size());
	// With four sides the search ends at three entries. The cast keeps the comparison signed, so
	// an empty Players gives -1 and the circle never grows.
	if(static_cast<int>(Deneme.size()) >= sides - 1)
	{
		circle.SetRadius(FirstColliderRadius);
		return;
	}
	Radius += GrowthRate * GetWorld().DeltaTime();
	circle.SetRadius(Radius);
}

void FindTargetEnemy::OnTriggerEnter(engine::Component &otherShape)
{
	// No duplicate check: a circle met twice counts twice.
	engine::GameObject &other = otherShape.Owner();
	if(other.CompareTag("Untagged"))
		Deneme.emplace_back(other.Parent());
}
