#pragma once
// The side record: everything an area knows about its owner that a captured
// area must take over. Every marching soldier carries one, filled from its
// sender at launch, so the soldier that takes an area hands the area its
// side's number, tag, layer, icons, colours, cap and rate.

#include "engine/core/Describe.h"

#include <string>

struct Soldier {
	static void Describe(engine::RecordBuilder<Soldier> &b);

	/// Size of the wave the soldier belongs to.
	int NumberEnemyAttacking = 0;
	int MaxSoldierCount = 0;
	/// Soldiers per second.
	float SpawnTime = .5f;
	int PlayerIndex = 0;
	/// The sender's soldier template.
	engine::Ref<engine::GameObject> soldier;
	/// The layer number of the sender's areas (8 or 6), not a mask.
	int soldierLayer = 0;
	std::string tag;
	std::string PlayerIcon;
	std::string SoldierIcon;
	engine::Color LightColor{0.f, 0.f, 0.f, 0.f};
	engine::Color DarkColor{0.f, 0.f, 0.f, 0.f};
	engine::Color IconColor{0.f, 0.f, 0.f, 0.f};
};
