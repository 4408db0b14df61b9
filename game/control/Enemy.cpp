#include "game/control/Enemy.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/LineRenderer.h"
#include "game/battle/Facing.h"
#include "game/battle/SpawnSoldier.h"
#include "game/control/FindTargetEnemy.h"
#include "game/control/LevelManager.h"
#include "game/control/MyArea.h"
#include "game/flow/UIManager.h"

void Enemy::Describe(engine::ClassBuilder<Enemy> &b)
{
	b.Field("TargetEnemyList", &Enemy::TargetEnemyList)
		.Field("TargetEnemy", &Enemy::TargetEnemy)
		.Field("levelManager", &Enemy::levelManager)
		.Field("targetEnemy", &Enemy::targetEnemy)
		.Field("SpawnPoints", &Enemy::SpawnPoints)
		.Field("EnemyCount", &Enemy::EnemyCount)
		.Field("RedCircle", &Enemy::RedCircle)
		.Method("TargetEnemyFind", &Enemy::TargetEnemyFind);
}

void Enemy::Start()
{
	engine::GameObject &area = Owner();
	RedCircle = &area.Child(5);
	SpawnPoints = &area.Child(3);
	levelManager = LevelManager::Above(area);
	targetEnemy = area.TryGet<FindTargetEnemy>();
	if(engine::LineRenderer *line = area.TryGetInChildren<engine::LineRenderer>())
		line->SetEnabled(false);
}

void Enemy::OnPointerOver()
{
	MyArea::Get().Target = &Owner();
}

void Enemy::OnPointerExit()
{
	// A component added by a capture can hear the pointer leave before its
	// start has found the circle; there is nothing shown to hide then.
	if(engine::GameObject *circle = RedCircle.Get())
		circle->SetActive(false);
	else if(Started())
		(*RedCircle).SetActive(false);
}

void Enemy::Update()
{
	const engine::Input *input = GetWorld().TryService<engine::Input>();
	if(input && input->WorldReleased())
		(*RedCircle).SetActive(false);
}

void Enemy::TargetEnemyFind()
{
	TargetEnemyList.clear();
	const FindTargetEnemy *finder = targetEnemy.Get();
	if(!finder)
	{
		// An area an opponent took during the match has no discovery list
		// unless the scene gave it one: it never attacks on its own.
		engine::Log().debug("{} has no discovery list, so it does not attack", Owner().Name());
		return;
	}
	EnemyCount = static_cast<int>(finder->Deneme.size());
	if(EnemyCount == 0)
		return;
	engine::GameObject *chosen = nullptr;
	for(const auto &entry : finder->Deneme)
		if(engine::GameObject *area = entry.Get(); area && area->Tag() != Owner().Tag())
		{
			chosen = area;
			break;
		}
	if(!chosen)
		return;
	TargetEnemy = chosen;
	engine::GameObject &points = *SpawnPoints;
	points.SetRotation(FacingDegrees((chosen->Position() - points.Position()).XY()));
	if(!UIManager::Get().IsGameFinish)
		StartRoutine(Owner().Get<SpawnSoldier>().Attack(TargetEnemy));
}
