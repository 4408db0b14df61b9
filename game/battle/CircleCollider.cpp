#include "game/battle/CircleCollider.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CircleShape.h"
#include "game/battle/Carried.h"
#include "game/battle/EmptyArea.h"
#include "game/battle/SpawnSoldier.h"
#include "game/flow/UIManager.h"

void CircleCollider::Describe(engine::ClassBuilder<CircleCollider> &b)
{
	b.Field("parent", &CircleCollider::parent).Field("soldierAttack", &CircleCollider::soldierAttack);
}

void CircleCollider::Start()
{
	parent = Owner().Parent();
}

void CircleCollider::OnTriggerEnter(engine::Component &otherShape)
{
	engine::GameObject &soldierObject = otherShape.Owner();
	SoldierAttack *caught = soldierObject.TryGet<SoldierAttack>();
	if(!caught)
		return;
	soldierAttack = caught;
	// Names only: this runs for every soldier crossing every circle.
	engine::Log().debug("{} touched the contact circle of {}", soldierObject.Name(),
		parent ? (*parent).Name() : Owner().Name());
	// Soldiers on their way elsewhere cross this area untouched.
	if(!parent || !(caught->target == parent))
		return;
	caught->collect = true;
	soldierObject.Get<engine::CircleShape>().SetEnabled(false);
	UIManager::Get().Marching(caught->soldier.PlayerIndex).Remove(soldierObject);

	// The pull follows the area's centre as it is at each step.
	const engine::Ref<engine::GameObject> soldier(soldierObject);
	const engine::Ref<engine::GameObject> area = parent;
	const engine::Vec3 from = soldierObject.Position();
	engine::Tweens &tweens = GetWorld().GetTweens();
	tweens.Value(soldierObject, 0.f, 1.f, PullTime, [soldier, area, from](float t) {
		(*soldier).SetPosition(engine::Lerp(from, (*area).Position(), t));
	}).OnComplete([soldier, area] {
		engine::GameObject &arrived = *soldier;
		engine::GameObject &home = *area;
		arrived.SetActive(false);
		// A neutral area taken earlier in this frame keeps its EmptyArea
		// until the frame ends, and that is where later arrivals land: each
		// is spent on the empty garrison, and the new owner keeps 0.
		if(EmptyArea *neutral = home.TryGet<EmptyArea>())
			neutral->EnemySoldier(arrived);
		else if(SpawnSoldier *owned = Carried<SpawnSoldier>(home))
			owned->EnemyPlayerFunc(arrived);
	});
}
