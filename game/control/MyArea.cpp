/*
 * Turns the held and released states of the pointer into waves between areas. While held, each
 * frame hides the collected red circles, adds the own area under the pointer to two parallel
 * lists, then lights the circle of the current target. On release the selection is sent to a
 * hostile target, sent to one of its own members, or dropped. Every send ends in SpawnSoldier,
 * which uses Target and then clears it with the lists, so Target must be set first.
 */
#include "game/control/MyArea.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/services/Vibration.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/Carried.h"
#include "game/battle/EmptyArea.h"
#include "game/battle/SpawnSoldier.h"
#include "game/control/Enemy.h"
#include "game/control/LevelManager.h"
#include "game/control/SelectArea.h"
#include "game/control/UIAnimation.h"
#include "game/flow/UIManager.h"

#include <algorithm>

void MyArea::Describe(engine::ClassBuilder<MyArea> &b)
{
	b.Order(ExecutionOrder)
		.Field("MousePos", &MyArea::MousePos)
		.Field("MyLayer", &MyArea::MyLayer)
		.Field("EnemyLayer", &MyArea::EnemyLayer)
		.Field("camera", &MyArea::camera)
		.Field("spawnSoldiers", &MyArea::spawnSoldiers)
		.Field("Target", &MyArea::Target)
		.Field("target2", &MyArea::target2)
		.Field("MyMap", &MyArea::MyMap)
		.Field("MyPlayer", &MyArea::MyPlayer)
		.Field("TargetPlayer", &MyArea::TargetPlayer)
		.Field("SameTarget", &MyArea::SameTarget)
		.Field("emptyAreas", &MyArea::emptyAreas)
		.Field("selectArea", &MyArea::selectArea)
		.Method("RedCircleDeActive", &MyArea::RedCircleDeActive)
		.Method("SpawnSoldier", &MyArea::SpawnSoldier)
		.Method("ClearList", &MyArea::ClearList);
}

MyArea &MyArea::Get()
{
	MyArea *controller = Instante.Get();
	engine::Require(controller != nullptr, "the scene has no MyArea");
	return *controller;
}

void MyArea::Awake()
{
	Instante = this;
}

void MyArea::Start()
{
	camera = engine::Camera::Main(GetWorld());
}

engine::CircleShape *MyArea::Query(std::uint32_t mask) const
{
	// A mask has one bit per layer: layer 8 answers to 1 << 8 = 256 but not to EnemyLayer, 64 +
	// 512 = 576.
	return GetWorld().Service<engine::Physics>().OverlapPoint(MousePos.XY(), mask);
}

void MyArea::Update()
{
	// Nothing before the match runs: during the zoom in the areas have no
	// launch points yet, and a wave begun then would fail with its area's
	// wave flag left set.
	const UIManager &ui = UIManager::Get();
	if(!ui.IsGameStart || ui.IsGameFinish)
		return;
	const engine::Input &input = GetWorld().Service<engine::Input>();
	engine::Vec2 pointer = (*camera).ScreenToWorld(input.PointerPosition());
	MousePos = {pointer.x, pointer.y, 0.f};
	if(input.WorldHeld())
		Held();
	if(input.WorldReleased())
		Released();
}

void MyArea::Held()
{
	engine::CircleShape *own = Query(MyLayer);
	MyPlayer = own;
	// Hidden before the target is lit again below, so a circle goes dark in the first held frame
	// after the pointer leaves its area.
	RedCircleDeActive();
	if(own)
	{
		engine::GameObject &area = own->Owner();
		SelectArea &selection = MustCarry<SelectArea>(area);
		// This step runs every frame while held, so the flag keeps an area from joining twice
		// while the pointer rests on it.
		if(!selection.IsClick)
		{
			selectArea.emplace_back(selection);
			selection.IsClick = true;
			GetWorld().Service<engine::Vibration>().Pulse();
			spawnSoldiers.emplace_back(area.Get<::SpawnSoldier>());
		}
		for(const auto &ref : selectArea)
			if(SelectArea *selected = ref.Get(); selected && selected->Target)
			{
				selected->Target = &area;
				engine::Log().debug("{} now aims at {}", selected->Owner().Name(), area.Name());
			}
	}

	engine::CircleShape *hostile = Query(EnemyLayer);
	TargetPlayer = hostile;
	if(hostile && !selectArea.empty())
	{
		for(const auto &ref : selectArea)
			if(SelectArea *selected = ref.Get())
				selected->Target = &hostile->Owner();
		if(engine::GameObject *target = Target.Get())
			ShowMarker(*target, true);
	}
}

void MyArea::ShowMarker(engine::GameObject &area, bool shown)
{
	if(area.Layer() == BattleLayer::Neutral)
	{
		if(shown)
			engine::Log().debug("aiming at neutral area {}", area.Name());
		(*MustCarry<EmptyArea>(area).RedCircle).SetActive(shown);
	}
	else if(area.Layer() == BattleLayer::Opponent)
		(*MustCarry<Enemy>(area).RedCircle).SetActive(shown);
}

void MyArea::Released()
{
	// The layers are queried again because Target alone may be left over from a cancelled drag; a
	// hostile circle must be under the pointer now.
	engine::CircleShape *hostile = Query(EnemyLayer);
	TargetPlayer = hostile;
	engine::CircleShape *own = Query(MyLayer);
	SameTarget = own;

	if(Target && hostile)
	{
		engine::Log().debug("sending the selection to {}", (*Target).Name());
		ShowMarker(*Target, false);
		SpawnSoldier();
		return;
	}
	SelectArea *selection = own ? Carried<SelectArea>(own->Owner()) : nullptr;
	if(selection && selection->IsClick)
	{
		// Reinforce: the area under the finger leaves the selection and the
		// rest of it marches there.
		auto at = std::find(selectArea.begin(), selectArea.end(), engine::Ref<SelectArea>(selection));
		if(at != selectArea.end())
		{
			// The same index leaves both lists, which keeps them paired: with A, B and C selected
			// and the finger lifted on B, index 1 goes and A and C march to B. With only A
			// selected nothing is left to send.
			auto index = at - selectArea.begin();
			selectArea.erase(at);
			if(index < static_cast<std::ptrdiff_t>(spawnSoldiers.size()))
				spawnSoldiers.erase(spawnSoldiers.begin() + index);
		}
		Target = &own->Owner();
		SpawnSoldier();
		return;
	}
	engine::Log().debug("drag cancelled");
	ClearList();
}

void MyArea::SpawnSoldier()
{
	for(const auto &ref : spawnSoldiers)
	{
		::SpawnSoldier *area = ref.Get();
		// Taken by an opponent since it joined.
		if(!area || area->IsEnemy)
			continue;
		// An area whose AttackSecond is set gets the new target through GetTargetDirection, so no
		// second Attack routine is started for it here.
		if(area->AttackSecond)
			area->GetTargetDirection(Target);
		else
			StartRoutine(area->Attack(Target));
	}
	UIAnimation::Get().DestroyFinger();
	// Cleared only after the waves have been given it; the next hostile send needs a new report
	// from an area.
	Target = nullptr;
	ClearList();
}

void MyArea::ClearList()
{
	spawnSoldiers.clear();
	selectArea.clear();
}

void MyArea::RedCircleDeActive()
{
	for(const auto &marker : emptyAreas)
		if(engine::GameObject *circle = marker.Get())
			circle->SetActive(false);
}

void MyArea::GetEmptyArea(LevelManager *levelManager)
{
	engine::Require(levelManager != nullptr, "GetEmptyArea needs a level, got none");
	// Only direct children of the level are searched, and a child adds at most one circle: a
	// neutral one is not also tested as an opponent.
	for(const auto &child : levelManager->Owner().Children())
	{
		if(EmptyArea *neutral = Carried<EmptyArea>(*child))
			emptyAreas.push_back(neutral->RedCircle);
		else if(Enemy *enemy = Carried<Enemy>(*child))
			emptyAreas.push_back(enemy->RedCircle);
	}
}
