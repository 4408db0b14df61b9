#pragma once
// An owned area: the garrison, its production up to a cap, the count label
// and full marker, the territory shading, the attack waves that empty it,
// and the owner's identity that a capture replaces. One on every area that
// belongs to the player or an opponent; a neutral area gets one at run time
// when it is taken.
//
// Timed work runs as routines. Production and shading are hosted here; a
// wave is created here and hosted by whoever starts it (the drag controller
// for player waves, so they go on after the area changes hands; the area's
// Enemy for opponent waves, so they stop when the player takes the area).
// The opponent timer is hosted here and fires once, 10 to 15 s after it is
// started; the next one starts when the wave it caused ends.

#include "engine/core/Describe.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineField.h"
#include "engine/platform/store/KeyValueStore.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "game/battle/Soldier.h"
#include "game/control/Shake.h"
#include "game/data/Palette.h"
#include "game/data/SoldierCount.h"

#include <string>
#include <vector>

class SoldierAttack;

class SpawnSoldier : public engine::Component {
public:
	static constexpr const char *ClassName = "SpawnSoldier";
	static void Describe(engine::ClassBuilder<SpawnSoldier> &b);

	/// Seconds between the rows of a wave.
	static constexpr float RowPause = .3f;
	/// Accumulated frame time x rate after which a player area's wave flag
	/// clears on its own.
	static constexpr float WaveFlagLimit = 5.f;
	/// Seconds after a capture during which the area cannot change hands.
	static constexpr float CaptureGuardTime = 1.f;
	/// The most start units ("SUCount") and bonus soldiers ("EnemySoldier")
	/// a match takes from the profile. Every soldier of a wave is an object
	/// of its own, so a stored billion would fill memory and never finish
	/// leaving. Play stays far below: the campaign ends near 108 start units,
	/// and as the upgrade's price rises 95 coins a step, 10,000 takes more
	/// than 2,700 wins even at four times a win's pay, every coin spent there.
	static constexpr int MatchAmountLimit = 10'000;
	/// A stored amount as a match uses it: StoredAmount held at
	/// MatchAmountLimit (the stored value is kept).
	static int MatchAmount(const engine::KeyValueStore &store, const std::string &key, int defaultValue);

	/// Template copied for each marching soldier.
	engine::Ref<engine::GameObject> Soldier;
	engine::Ref<engine::Text> SoldierCountTMP;
	int PlayerIndex = 0;
	int SoldierCount = 0;
	int MaxSoldierCount = 0;
	/// Soldiers of the current wave not yet launched.
	int FirstCount = 0;
	int NumberEnemyAttacking = 0;
	/// Production rate, soldiers per second.
	float SpawnTime = 1.f;
	bool IsSpawn = false;
	engine::Ref<engine::Image> SliderBar;
	/// The full marker, shown through its enabled flag.
	engine::Ref<engine::Image> MaxSoldierImg;
	/// Where the full marker stands beside the area as authored; it takes
	/// the mirrored place below or on the other side when the top bar or the
	/// screen's edge would hide it there.
	engine::Vec3 FullMarkerHome;
	/// The territory and the colours that apply to this area now.
	engine::Ref<MapColor> Map;
	float ColorChangeTime = 0.f;
	engine::Ref<engine::GameObject> TargetEnemy;
	/// Launch points, in order; waves use the first four.
	std::vector<engine::Ref<engine::GameObject>> SpawnPoints;
	std::string MySprite;
	std::string SoldierSprite;
	/// The production routine now running.
	engine::RoutineHandle enumerator;
	/// The last opponent timer started.
	engine::RoutineHandle AttackEnumator;
	bool Hover = false;
	bool IsEnemy = false;
	engine::Ref<Shake> shake;
	/// The capture guard: set for 1 s after the area changes hands.
	bool IsGameFinish = false;
	/// Taken from neutral during the match: the table no longer sets its
	/// garrison.
	bool FirstEnemy = false;
	int levelIndex = 0;
	int AllLevelIndex = 0;
	float attacktime = 0.f;
	/// From the area to the target of a player wave.
	engine::Vec3 TargetDirection;
	/// Every soldier this area has launched.
	std::vector<engine::Ref<engine::GameObject>> Soldiers;
	/// Garrison when the current wave began.
	int count = 0;
	/// A wave started recently; the drag redirects instead of starting one.
	bool AttackSecond = false;
	/// The current wave has launched and not ended.
	bool IsAttacking = false;
	/// Side record of the hostile soldier being resolved.
	::Soldier EnemyPlayer;
	bool attacking = false;
	int enemySoldierCount = 0;
	::Soldier FirstSoldier;

	// Start values.
	void GetPlayerSoldierCountValue();
	/// The player's purchased start units and rate on the starting area.
	void GetMyPlayerSoldierCount();
	/// The menu's refresh of an opponent area after an upgrade.
	void GetEnemySoldierValue();
	/// Paints the area in the player's palette entry and icons.
	void SetMyAreaMapColor();

	// Production.
	/// Match start: the opponent timer, then production.
	void startSpawnSoldier();
	/// Lists the launch points (appending) and starts a production routine
	/// without stopping one that runs.
	void GetVeriable();
	/// One soldier per 1/SpawnTime seconds up to the cap; the caller starts
	/// it.
	engine::Routine Spawn();
	/// Shades the territory by garrison over cap every frame.
	engine::Routine VisualUpdate();

	// Waves.
	/// The whole garrison toward target, four at a time; the caller starts
	/// it and hosts it.
	engine::Routine Attack(engine::Ref<engine::GameObject> target);
	/// Turns the wave under way to a new target; starts one if none has
	/// launched yet.
	void GetTargetDirection(engine::Ref<engine::GameObject> target);
	/// Equips a soldier just launched from this area.
	void MySoldier(SoldierAttack &soldierAttack);
	/// The one-shot opponent timer; the caller starts it.
	engine::Routine AttackTime();
	/// Production again after a wave or a capture, and a new opponent timer.
	void AgainSoldierSpawn();

	// Arrivals and capture.
	/// A soldier sent to this area has been pulled in.
	void EnemyPlayerFunc(engine::GameObject &soldierObject);
	/// One hostile soldier has arrived; its record is in EnemyPlayer.
	void ChangeValue();
	/// A neutral area has just become this area: take the record's side.
	void FirstColorChange(const ::Soldier &record);
	/// Clears the capture guard.
	void IsFinishChange();
	/// Stops production at once (the player has lost).
	void ResetValue();

	void OnPointerOver() override;
	void OnPointerExit() override;

protected:
	void Start() override;
	void Update() override;

private:
	TuningInputs Inputs() const;
	void ShowCount();
	void KeepFullMarkerInSight();
	engine::SpriteRenderer &Icon() const;
	engine::Text &FirstLabel() const;
	void Launch(int point);
	/// Swaps the control component for the side now owning the area.
	void TakeControl(int layer, bool startTimer);
};
