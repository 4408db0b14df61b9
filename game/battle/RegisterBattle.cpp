/*
 * Adds nine battle and control component classes to the engine's registry in one pass. It holds no
 * state, and a new component that content should name needs a registration of its own.
 */
#include "game/battle/RegisterBattle.h"

#include "game/battle/CircleCollider.h"
#include "game/battle/EmptyArea.h"
#include "game/battle/SoldierAttack.h"
#include "game/battle/SpawnSoldier.h"
#include "game/control/Enemy.h"
#include "game/control/FindTargetEnemy.h"
#include "game/control/LevelManager.h"
#include "game/control/MyArea.h"
#include "game/control/SelectArea.h"

void RegisterBattleClasses()
{
	engine::Register<SpawnSoldier>();
	engine::Register<SoldierAttack>();
	engine::Register<CircleCollider>();
	engine::Register<EmptyArea>();
	engine::Register<MyArea>();
	engine::Register<SelectArea>();
	engine::Register<Enemy>();
	engine::Register<FindTargetEnemy>();
	engine::Register<LevelManager>();
}
