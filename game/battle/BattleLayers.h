#pragma once
// The layers the battle puts its objects on, and who meets whom. Areas are
// told apart by layer (player 8, opponents 6, neutral 9) for the point
// queries of the drag gesture; contact circles sit on layer 2, which pointer
// reports and queries skip; soldiers have a layer of their own, because the
// fight rule treats anything on a soldier's layer as a soldier.
//
// The collision matrix: soldiers meet soldiers (fights) and contact circles
// (arrivals); the area layers meet contact circles (the opponents' growing
// discovery circles). Every other pair is off, so thousands of marching
// soldiers never test against the areas' own circles.

#include "engine/physics/Physics.h"

#include <string>

namespace BattleLayer {

constexpr int Contact = 2;
constexpr int Opponent = 6;
constexpr int Player = 8;
constexpr int Neutral = 9;
constexpr int Soldier = 10;

} // namespace BattleLayer

/// The physics group of the soldiers that carry a side tag: one non-zero
/// number per distinct tag, the same for the whole process. The fight rule
/// ignores two soldiers of one tag and nothing else listens for them, so
/// their shapes share a group and never pair.
int SoldierGroup(const std::string &tag);

/// Writes the battle's collision matrix into the physics. The scene and the
/// test fixtures call it once, before the first fixed step.
void SetBattleLayers(engine::Physics &physics);
