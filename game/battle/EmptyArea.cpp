/*
 * Runs the garrison of a neutral area from its start value to its capture. Arrivals come in
 * through EnemySoldier, which keeps the soldier's side record and passes on to ChangeValue; that
 * wears the garrison down or turns the area into an owned one. A loss also starts the regrowth
 * routine, which works against ChangeValue on the same garrison count, grey level and neutral
 * total, so the two must change all three by equal and opposite steps.
 */
#include "game/battle/EmptyArea.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/services/Vibration.h"
#include "engine/render/LineRenderer.h"
#include "game/audio/SoundManager.h"
#include "game/battle/Carried.h"
#include "game/battle/SoldierAttack.h"
#include "game/battle/SpawnSoldier.h"
#include "game/control/MyArea.h"
#include "game/data/GameData.h"
#include "game/data/Profile.h"
#include "game/data/SoldierCount.h"
#include "game/flow/UIManager.h"

void EmptyArea::Describe(engine::ClassBuilder<EmptyArea> &b)
{
	b.Field("spriteRenderer", &EmptyArea::spriteRenderer)
		.Field("FirstSoldierCountTMP", &EmptyArea::FirstSoldierCountTMP)
		.Field("FirstSoldierCount", &EmptyArea::FirstSoldierCount)
		.Field("MaxSoldierCount", &EmptyArea::MaxSoldierCount)
		.Field("SpawnTime", &EmptyArea::SpawnTime)
		.Field("Map", &EmptyArea::Map)
		.Field("LightColor", &EmptyArea::LightColor)
		.Field("DarkColor", &EmptyArea::DarkColor)
		.Field("ColorValue", &EmptyArea::ColorValue)
		.Field("RedCircle", &EmptyArea::RedCircle)
		.Field("MaxSoldierImg", &EmptyArea::MaxSoldierImg)
		.Field("EnemyPlayer", &EmptyArea::EnemyPlayer)
		.Field("CountTextChange", &EmptyArea::CountTextChange)
		.Field("shake", &EmptyArea::shake)
		.Field("IsRedCircleActive", &EmptyArea::IsRedCircleActive)
		.Field("FirstAttack", &EmptyArea::FirstAttack)
		.Method("ChangeValue", &EmptyArea::ChangeValue);
}

void EmptyArea::Start()
{
	const GameData &keys = GameData::Get();
	const engine::KeyValueStore &store = Profile(*this);
	TuningInputs in;
	in.mapIndex = StoredIndex(store, keys.LevelIndex, SoldierCountData::Get().soldierCounts.size());
	engine::Text *label = Owner().TryGetInChildren<engine::Text>();
	engine::Require(label != nullptr, "neutral area \"" + Owner().Path() + "\" has no count label");
	FirstSoldierCountTMP = label;
	spriteRenderer = &(*Map).Get<engine::SpriteRenderer>();
	// The selection line belongs to owned areas; it stays off until the
	// area is taken.
	if(engine::LineRenderer *line = Owner().TryGetInChildren<engine::LineRenderer>())
		line->SetEnabled(false);
	shake = Owner().TryGet<Shake>();
	MaxSoldierImg = Owner().TryGetInChildren<engine::Image>();
	in.level = StoredAmount(store, keys.AllLevelsIndex, 1);
	in.startUnits = SpawnSoldier::MatchAmount(store, keys.StartUnitsCount, 10);
	in.produceRate = store.GetFloat(keys.PoduceSpeedTime, 1.f);
	in.bonus = SpawnSoldier::MatchAmount(store, keys.EnemySoldierCount, 0);
	StartValues values = SoldierCountData::Get().NeutralStart(in);
	FirstSoldierCount = MaxSoldierCount = values.garrison;
	ShowGarrison();
	// The table gives soldiers per second and the routine waits in seconds: a rate of .5 becomes a
	// wait of 2.
	SpawnTime = 1.f / values.rate;
	UIManager::Get().EmptyAreaSoldierCount += FirstSoldierCount;
}

void EmptyArea::ShowGarrison()
{
	(*FirstSoldierCountTMP).text = std::to_string(FirstSoldierCount);
}

void EmptyArea::OnPointerOver()
{
	MyArea::Get().Target = &Owner();
}

void EmptyArea::OnPointerExit()
{
	(*RedCircle).SetActive(false);
}

void EmptyArea::Update()
{
	const engine::Input *input = GetWorld().TryService<engine::Input>();
	if(input && input->WorldReleased())
		(*RedCircle).SetActive(false);
}

void EmptyArea::EnemySoldier(engine::GameObject &soldierObject)
{
	// Stored before ChangeValue runs, because a capture hands this record to the new SpawnSoldier.
	EnemyPlayer = soldierObject.Get<SoldierAttack>().soldier;
	UIManager::Get().BarFillAmount(EnemyPlayer.PlayerIndex, -1);
	ChangeValue();
	if(soldierObject.CompareTag("Player"))
	{
		SoundManager::Get().DamageSoundPlay();
		GetWorld().Service<engine::Vibration>().Pulse();
	}
}

void EmptyArea::ChangeValue()
{
	UIManager &monitor = UIManager::Get();
	if(FirstSoldierCount > 0)
	{
		--FirstSoldierCount;
		--monitor.EmptyAreaSoldierCount;
		// With a start garrison of 10 each loss adds .034, so the grey climbs from .6 to .94 at
		// empty.
		ColorValue += GreyRange / static_cast<float>(MaxSoldierCount);
		(*spriteRenderer).color = {ColorValue, ColorValue, ColorValue, 1.f};
		ShowGarrison();
		// FirstAttack keeps a second regrowth routine from starting beside the first. An area that
		// starts with one soldier survives this hit: 1 falls to 0, the routine makes it 1 again,
		// and the test below returns before the capture.
		if(!FirstAttack)
		{
			FirstAttack = true;
			(*Map).SetParent(Owner().Parent(), true);
			// Its first step runs now: a full garrison hit once stays full.
			CountTextChange = StartRoutine(SoldierCountfunc());
		}
		if(FirstSoldierCount > 0)
		{
			(*shake).ShakeFunc();
			return;
		}
	}
	engine::GameObject &area = Owner();
	// Later arrivals in the capture frame also get here, with no garrison left, and must not add a
	// second SpawnSoldier. The territory goes back under the area first, because FirstColorChange
	// searches the area's children for it.
	if(!Carried<SpawnSoldier>(area))
	{
		(*Map).SetParent(&area, true);
		SpawnSoldier &owned = area.AddComponent<SpawnSoldier>();
		owned.FirstEnemy = true;
		owned.FirstColorChange(EnemyPlayer);
		// The garrison is gone for good, so the routine must not regrow it into the neutral total.
		CountTextChange.Stop();
		(*RedCircle).SetActive(false);
		area.RemoveComponent(*this);
	}
	(*shake).ShakeFunc();
}

engine::Routine EmptyArea::SoldierCountfunc()
{
	const float interval = SpawnTime;
	while(true)
	{
		if(FirstSoldierCount >= MaxSoldierCount)
		{
			// Reached one wait after the garrison is full again, so a hit during that wait is made
			// good by this same routine.
			FirstAttack = false;
			co_return;
		}
		++FirstSoldierCount;
		++UIManager::Get().EmptyAreaSoldierCount;
		ColorValue -= GreyRange / static_cast<float>(MaxSoldierCount);
		(*spriteRenderer).color = {ColorValue, ColorValue, ColorValue, 1.f};
		ShowGarrison();
		co_await engine::Seconds(interval);
	}
}
