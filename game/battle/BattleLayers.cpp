#include "game/battle/BattleLayers.h"

void SetBattleLayers(engine::Physics &physics)
{
	for(int a = 0; a < 32; ++a)
		for(int b = a; b < 32; ++b)
			physics.SetLayersCollide(a, b, false);
	physics.SetLayersCollide(BattleLayer::Soldier, BattleLayer::Soldier, true);
	physics.SetLayersCollide(BattleLayer::Soldier, BattleLayer::Contact, true);
	for(int area : {BattleLayer::Opponent, BattleLayer::Player, BattleLayer::Neutral})
		physics.SetLayersCollide(area, BattleLayer::Contact, true);
}
