/*
 * Gives every member of the side record a name, so the record can be described as a field of a
 * component such as EmptyArea; a member added to the struct needs a line here too.
 */
#include "game/battle/Soldier.h"

void Soldier::Describe(engine::RecordBuilder<Soldier> &b)
{
	b.Field("NumberEnemyAttacking", &Soldier::NumberEnemyAttacking)
		.Field("MaxSoldierCount", &Soldier::MaxSoldierCount)
		.Field("SpawnTime", &Soldier::SpawnTime)
		.Field("PlayerIndex", &Soldier::PlayerIndex)
		.Field("soldier", &Soldier::soldier)
		.Field("soldierLayer", &Soldier::soldierLayer)
		.Field("tag", &Soldier::tag)
		.Field("PlayerIcon", &Soldier::PlayerIcon)
		.Field("SoldierIcon", &Soldier::SoldierIcon)
		.Field("LightColor", &Soldier::LightColor)
		.Field("DarkColor", &Soldier::DarkColor)
		.Field("IconColor", &Soldier::IconColor);
}
