#include "game/battle/BattleLayers.h"

#include <algorithm>
#include <vector>

int SoldierGroup(const std::string &tag)
{
	// Interned rather than hashed: two tags must never share a group, or
	// their soldiers would walk through each other. A match has a handful.
	static std::vector<std::string> tags;
	auto found = std::find(tags.begin(), tags.end(), tag);
	if(found == tags.end())
		found = tags.insert(tags.end(), tag);
	return static_cast<int>(found - tags.begin()) + 1;
}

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
