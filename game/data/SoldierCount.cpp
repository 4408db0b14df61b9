/*
 * Computes an area's starting garrison, cap and rate from a tuning row and the player's profile
 * values. The formulas differ in how they pick the row: EnemyRefresh uses the map's row at every
 * level, while the others switch to FixedRow above LevelRegimeLimit. They change no state, and all
 * of them reach the table through Row, which throws on a bad index.
 */
#include "game/data/SoldierCount.h"

void SoldierCount::Describe(engine::RecordBuilder<SoldierCount> &b)
{
	b.Field("EmptyPlayerSoldierCount", &SoldierCount::EmptyPlayerSoldierCount)
		.Field("EnemyStartSoldierCount", &SoldierCount::EnemyStartSoldierCount)
		.Field("EnemyMaxSoldierCount", &SoldierCount::EnemyMaxSoldierCount)
		.Field("EnemySpawnTime", &SoldierCount::EnemySpawnTime)
		.Field("MyMaxSoldierCount", &SoldierCount::MyMaxSoldierCount);
}

void SoldierCountData::Describe(engine::ClassBuilder<SoldierCountData> &b)
{
	b.Field("soldierCounts", &SoldierCountData::soldierCounts).Field("SupportSoldiers", &SoldierCountData::SupportSoldiers)
		.Field("RescueAreas", &SoldierCountData::RescueAreas);
}

SoldierCountData &SoldierCountData::Get()
{
	SoldierCountData *data = Instante.Get();
	engine::Require(data != nullptr, "the scene has no SoldierCountData");
	return *data;
}

void SoldierCountData::Awake()
{
	Instante = this;
}

const SoldierCount &SoldierCountData::Row(int index) const
{
	engine::Require(index >= 0 && index < static_cast<int>(soldierCounts.size()),
		"tuning row " + std::to_string(index) + " is outside the table of " + std::to_string(soldierCounts.size()));
	return soldierCounts[static_cast<std::size_t>(index)];
}

int SoldierCountData::PlayerCap(const TuningInputs &in) const
{
	// Level 100 still uses the map's row; level 101 is the first to use row 27, so the table then
	// needs at least 28 rows.
	if(in.level <= LevelRegimeLimit)
		return Row(in.mapIndex).MyMaxSoldierCount;
	return Row(FixedRow).MyMaxSoldierCount + in.bonus;
}

StartValues SoldierCountData::EnemyStart(const TuningInputs &in) const
{
	const float units = static_cast<float>(in.startUnits);
	if(in.level <= LevelRegimeLimit)
	{
		const SoldierCount &row = Row(in.mapIndex);
		// A quarter of the start units, cut to a whole number: 10 units give 2.5, so 2 are added
		// to the row's garrison.
		return {row.EnemyStartSoldierCount + TruncFloat(units * 0.25f), row.EnemyMaxSoldierCount, row.EnemySpawnTime};
	}
	const SoldierCount &row = Row(FixedRow);
	// The row's own start garrison and rate play no part here. With 25 start units the opponent
	// gets 25 + 2 = 27, and it produces at the player's rate.
	return {in.startUnits + TruncFloat(units * 0.1f), row.EnemyMaxSoldierCount + in.bonus, in.produceRate};
}

StartValues SoldierCountData::EnemyRefresh(const TuningInputs &in) const
{
	const SoldierCount &row = Row(in.mapIndex);
	// Garrison and cap match EnemyStart's lower regime, but the rate gains a quarter of the
	// player's: 1 and 1 give 1.25.
	return {row.EnemyStartSoldierCount + TruncFloat(static_cast<float>(in.startUnits) * 0.25f), row.EnemyMaxSoldierCount,
		row.EnemySpawnTime + in.produceRate * 0.25f};
}

StartValues SoldierCountData::NeutralStart(const TuningInputs &in) const
{
	if(in.level <= LevelRegimeLimit)
	{
		const SoldierCount &row = Row(in.mapIndex);
		return {row.EmptyPlayerSoldierCount, row.EmptyPlayerSoldierCount, row.EnemySpawnTime};
	}
	const SoldierCount &row = Row(FixedRow);
	// One number serves as garrison and cap, so a neutral area starts full.
	int garrison = row.EmptyPlayerSoldierCount + in.bonus;
	return {garrison, garrison, row.EnemySpawnTime + in.produceRate * 0.15f};
}
