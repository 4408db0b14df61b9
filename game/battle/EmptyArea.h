#pragma once
// A neutral area. It holds a garrison from the tuning table, loses one
// soldier to every arrival whatever its side, and regrows toward its start
// value while it is worn. The soldier that empties it takes it: the area
// adds a SpawnSoldier for that soldier's side and drops this component. Its
// territory is grey and lightens as the garrison falls.
//
// The match monitor's EmptyAreaSoldierCount is kept equal to the sum of the
// neutral garrisons: this component adds its garrison when it starts and
// reports every soldier lost and regrown.

#include "engine/core/Describe.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineField.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "game/battle/Soldier.h"
#include "game/control/Shake.h"

class EmptyArea : public engine::Component {
public:
	static constexpr const char *ClassName = "EmptyArea";
	static void Describe(engine::ClassBuilder<EmptyArea> &b);

	/// Grey of a full garrison, and how much lighter an empty one is.
	static constexpr float FullGrey = .6f;
	static constexpr float GreyRange = .34f;

	/// The territory's renderer.
	engine::Ref<engine::SpriteRenderer> spriteRenderer;
	engine::Ref<engine::Text> FirstSoldierCountTMP;
	/// The garrison.
	int FirstSoldierCount = 0;
	/// The start garrison, which is also the regrowth cap.
	int MaxSoldierCount = 0;
	/// Seconds between regrowth steps.
	float SpawnTime = 0.f;
	/// The territory object.
	engine::Ref<engine::GameObject> Map;
	engine::Color LightColor;
	engine::Color DarkColor;
	/// Grey level of the territory, all three channels.
	float ColorValue = FullGrey;
	/// The red target highlight, a child of the area.
	engine::Ref<engine::GameObject> RedCircle;
	engine::Ref<engine::Image> MaxSoldierImg;
	/// Side record of the soldier being resolved.
	Soldier EnemyPlayer;
	/// The regrowth routine now running.
	engine::RoutineHandle CountTextChange;
	engine::Ref<Shake> shake;
	bool IsRedCircleActive = false;
	/// A regrowth routine is running.
	bool FirstAttack = false;

	/// A soldier has reached this area; every soldier is hostile here.
	void EnemySoldier(engine::GameObject &soldierObject);
	/// One soldier lost, or the area taken when the garrison is spent.
	void ChangeValue();
	/// Regrows one soldier per SpawnTime seconds back to the start value,
	/// the first at once; the caller starts it.
	engine::Routine SoldierCountfunc();

	void OnPointerOver() override;
	void OnPointerExit() override;

protected:
	void Start() override;
	void Update() override;

private:
	void ShowGarrison();
};
