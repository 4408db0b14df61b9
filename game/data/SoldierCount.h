#pragma once
// One row of the level tuning table, and the table itself. A row gives a
// map's neutral garrison, the opponents' start garrison, cap and rate, and
// the player's cap; the row is chosen by the map index, so every level of a
// map shares one. Above level 100 a fixed row takes over and opponents scale
// with the player's own upgrades instead.

#include "engine/core/Describe.h"

#include <vector>

struct SoldierCount {
	static void Describe(engine::RecordBuilder<SoldierCount> &b);

	int EmptyPlayerSoldierCount = 10;
	int EnemyStartSoldierCount = 10;
	int EnemyMaxSoldierCount = 50;
	float EnemySpawnTime = 1.f;
	int MyMaxSoldierCount = 50;
};

/// Start values an area takes from a row and the profile.
struct StartValues {
	int garrison = 0;
	int cap = 0;
	float rate = 0.f;
};

/// What the formulas read from the profile: map index m, level number L,
/// start units U, production rate P and the bonus E.
struct TuningInputs {
	int mapIndex = 0;
	int level = 1;
	int startUnits = 10;
	float produceRate = 1.f;
	int bonus = 0;
};

class SoldierCountData : public engine::Component {
public:
	static constexpr const char *ClassName = "SoldierCountData";
	static void Describe(engine::ClassBuilder<SoldierCountData> &b);

	static inline engine::Ref<SoldierCountData> Instante;
	static SoldierCountData &Get();

	std::vector<SoldierCount> soldierCounts;
	/// Soldiers the rescue's air support drops around each marked rival
	/// area: with the marked areas, what a rescue is worth.
	int SupportSoldiers = 35;
	/// At most this many rival areas are marked and turned by a rescue, the
	/// first in the level's order; 0 marks every one. Turning every keep but
	/// one at once makes a rescued loss a near-sure win.
	int RescueAreas = 0;

	/// Above this level number the fixed row applies.
	static constexpr int LevelRegimeLimit = 100;
	static constexpr int FixedRow = 27;

	/// The row at an index; GameError outside the table.
	const SoldierCount &Row(int index) const;

	// The formulas. Products are 32-bit float, truncated toward zero.
	/// A player area's cap.
	int PlayerCap(const TuningInputs &in) const;
	/// An opponent area at its start.
	StartValues EnemyStart(const TuningInputs &in) const;
	/// The menu's refresh of an opponent area; always the map's own row.
	StartValues EnemyRefresh(const TuningInputs &in) const;
	/// A neutral area: garrison and cap, and the regrowth rate.
	StartValues NeutralStart(const TuningInputs &in) const;

protected:
	void Awake() override;
};

/// trunc(x) of a 32-bit float product.
inline int TruncFloat(float value)
{
	return static_cast<int>(value);
}
