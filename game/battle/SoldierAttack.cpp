#include "game/battle/SoldierAttack.h"

#include "engine/core/World.h"
#include "game/battle/BattleLayers.h"
#include "game/flow/UIManager.h"

#include <cmath>

void SoldierAttack::Describe(engine::ClassBuilder<SoldierAttack> &b)
{
	b.Field("target", &SoldierAttack::target)
		.Field("AttackSpeed", &SoldierAttack::AttackSpeed)
		.Field("tag", &SoldierAttack::tag)
		.Field("direction", &SoldierAttack::direction)
		.Field("soldier", &SoldierAttack::soldier)
		.Field("rigidbody2D", &SoldierAttack::rigidbody2D)
		.Field("starttime", &SoldierAttack::starttime)
		.Field("v_diff", &SoldierAttack::v_diff)
		.Field("atan2", &SoldierAttack::atan2)
		.Field("touchedtime", &SoldierAttack::touchedtime)
		.Field("touched", &SoldierAttack::touched)
		.Field("collect", &SoldierAttack::collect)
		.Method("TagSelect", &SoldierAttack::TagSelect);
}

void SoldierAttack::Start()
{
	rigidbody2D = Owner().TryGet<engine::CircleShape>();
	Invoke("TagSelect", ArmDelay);
}

void SoldierAttack::TagSelect()
{
	Owner().SetTag(tag);
	engine::CircleShape &shape = Owner().Get<engine::CircleShape>();
	shape.SetGroup(SoldierGroup(tag));
	shape.SetEnabled(true);
}

int SoldierAttack::Identifier() const
{
	// Slot 0 is never handed out, so 0 stays free to mean "unmarked".
	return static_cast<int>(Owner().HandleId().index);
}

void SoldierAttack::Die()
{
	if(engine::CircleShape *shape = Owner().TryGet<engine::CircleShape>())
		shape->SetEnabled(false);
	GetWorld().Destroy(Owner());
}

void SoldierAttack::Update()
{
	// Not UIManager::Get(): its check builds its message on every call, and
	// this runs for every soldier every frame.
	UIManager *found = UIManager::Instante.Get();
	if(!found)
		throw engine::GameError("the scene has no UIManager");
	UIManager &monitor = *found;
	if(monitor.SoldierStop)
		return;
	engine::GameObject *goal = target.Get();
	engine::GameObject &self = Owner();
	if(!goal)
	{
		// No longer marching either: a soldier left in the list would keep
		// its side counted as on the march for the rest of the match.
		monitor.Marching(soldier.PlayerIndex).Remove(self);
		self.SetActive(false);
		return;
	}
	float length = direction.Length();
	if(length > 0.f)
		self.SetPosition(self.Position() + direction / length * (GetWorld().DeltaTime() * AttackSpeed));
	v_diff = goal->Position() - self.Position();
	// Rows leave from points a drag can turn while the wave runs, so a
	// soldier may pass beside its target's circle: once past, it turns back
	// at the target instead of marching off the map for good.
	if(direction.XY().Dot(v_diff.XY()) < 0.f)
		direction = v_diff;
	atan2 = std::atan2(v_diff.x, v_diff.y);
	self.SetRotation(-atan2 * 57.29578f);
}

void SoldierAttack::OnTriggerEnter(engine::Component &otherShape)
{
	engine::GameObject &other = otherShape.Owner();
	engine::GameObject &self = Owner();
	if(other.Layer() != self.Layer())
		return;
	if(other.Tag() == self.Tag() || collect)
		return;
	SoldierAttack *enemy = other.TryGet<SoldierAttack>();
	if(!enemy)
		return;
	if(enemy->touched == 0)
	{
		enemy->touched = Identifier();
		UIManager::Get().Marching(soldier.PlayerIndex).Remove(self);
		Die();
	}
	else
		touched = 0;
}
