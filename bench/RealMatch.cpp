/*
 * Brings the real game to a running match and fills it with soldiers. The constructor picks a
 * level, writes it to the store, reloads the scene, presses play and then lets FindAreas collect
 * the areas and one owner per side. March and Scatter both place soldiers through Launch, which
 * needs those owners. March also sets the field's width and fills marchers and courses in step
 * with each other; Frame uses them to hold each heading and to wrap soldiers round the field.
 */
#include "bench/RealMatch.h"

#include "engine/core/Random.h"
#include "engine/render/Button.h"
#include "engine/render/Camera.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/EmptyArea.h"
#include "game/battle/SoldierAttack.h"
#include "game/battle/SpawnSoldier.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Map.h"
#include "game/control/LevelManager.h"
#include "game/data/GameData.h"
#include "game/flow/UIManager.h"
#include "game/framework/RegisterGame.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int Lanes = 2 * RealMatch::Sides;
constexpr float LaneGap = 3.f;
constexpr float LaneHalfHeight = 1.f;
// Mean distance between the soldiers of a lane.
constexpr float Spacing = .4f;

std::filesystem::path Content()
{
	// Found from this source file's path as compiled, so the source tree must still be there when
	// the benchmark runs.
	return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

engine::Harness::Settings Settings()
{
	engine::Harness::Settings settings;
	settings.frameTime = 1.f / 60.f;
	settings.seed = 20251223;
	return settings;
}

bool IsArea(const engine::GameObject &object)
{
	return object.TryGet<SpawnSoldier>() || object.TryGet<EmptyArea>();
}

RealMatch::Level HeaviestLevel()
{
	RealMatch::Level best;
	int number = 0;
	const GameManager &manager = GameManager::Get();
	for(int m = 0; m < static_cast<int>(manager.maps.size()); ++m)
		for(int l = 0; l < manager.maps[static_cast<std::size_t>(m)].LevelCount(); ++l)
		{
			// Counts on across maps: if the first map has 3 levels, the second level of the next
			// map is number 5.
			++number;
			const LevelManager &level = manager.maps[static_cast<std::size_t>(m)].Level(l);
			const auto areas = static_cast<int>(std::count_if(level.Owner().Children().begin(),
				level.Owner().Children().end(), [](const auto &child) { return IsArea(*child); }));
			// Strictly greater, so the first of equally heavy levels wins.
			if(areas > best.areas)
				best = {m, l, number, areas};
		}
	return best;
}

float ContactReach(const engine::GameObject &area)
{
	// Stays 0 when no direct child on the contact layer has a circle.
	float reach = 0.f;
	for(const auto &child : area.Children())
		if(child->Layer() == BattleLayer::Contact)
			if(const engine::CircleShape *shape = child->TryGet<engine::CircleShape>())
				reach = std::max(reach, shape->WorldRadius());
	return reach;
}

} // namespace

RealMatch::RealMatch() : harness(Settings()), loader(Content())
{
	RegisterGameClasses();
	engine::World &world = harness.GetWorld();
	world.LoadScene(loader.Scene("scene.json"));
	harness.Step();
	level = HeaviestLevel();
	const GameData &keys = GameData::Get();
	// LevelIndex is given the map's index and MapIndex the level's index within that map, both
	// from 0; AllLevelsIndex counts from 1. They are stored before the reload, so the scene starts
	// again with them in place.
	harness.Store().SetInt(keys.LevelIndex, level.map);
	harness.Store().SetInt(keys.MapIndex, level.level);
	harness.Store().SetInt(keys.AllLevelsIndex, level.number);
	world.ReloadScene();
	// The menu: the discovery circles settle before play is pressed.
	harness.Step(120);
	Press("StartGame");
	if(!harness.RunUntil([] { return UIManager::Instante.Get() && UIManager::Instante->IsGameStart; }, 600))
		throw std::runtime_error("the match did not start");
	FindAreas();
}

void RealMatch::Press(const std::string &method)
{
	std::vector<engine::Button *> buttons;
	harness.GetWorld().FindAll(buttons);
	for(engine::Button *button : buttons)
		for(const engine::Binding &binding : button->onClick)
			if(button->ActiveAndInteractable() && binding.component == "UIManager" && binding.method == method)
			{
				// Returns after the first match, so one call makes one press even if several
				// buttons share the binding.
				harness.ClickButton(button->Owner().Path());
				return;
			}
	throw std::runtime_error("no shown button is bound to UIManager." + method);
}

void RealMatch::FindAreas()
{
	owners.assign(Sides, nullptr);
	for(const auto &child : GameManager::Get().CurrentLevel().Owner().Children())
		if(child->ActiveInHierarchy() && IsArea(*child))
		{
			// Areas without a SpawnSoldier are kept too: they own no side but can serve as
			// targets.
			areas.push_back(child.get());
			if(SpawnSoldier *owned = child->TryGet<SpawnSoldier>())
				if(owned->PlayerIndex < Sides && !owners[static_cast<std::size_t>(owned->PlayerIndex)])
					owners[static_cast<std::size_t>(owned->PlayerIndex)] = owned;
		}
	for(const SpawnSoldier *owner : owners)
		if(!owner)
			throw std::runtime_error("the heaviest level has fewer than four sides");
	for(const engine::GameObject *area : areas)
	{
		centreX += area->Position().x / static_cast<float>(areas.size());
		centreY += area->Position().y / static_cast<float>(areas.size());
	}
	const engine::GameObject &art = *owners[0]->Soldier;
	// The template's own radius, used by March to choose targets; March then replaces it with a
	// placed soldier's world radius.
	soldierRadius = art.Get<engine::CircleShape>().radius;
	speed = art.Get<SoldierAttack>().AttackSpeed;
}

engine::GameObject &RealMatch::Launch(SpawnSoldier &from, engine::GameObject &target, Vec2 at)
{
	// Overwrites the area's own target and direction, so they keep the values of the latest
	// launch.
	from.TargetEnemy = &target;
	from.TargetDirection = target.Position() - from.Owner().Position();
	engine::GameObject &soldier = harness.GetWorld().Instantiate(*from.Soldier, Vec3(at));
	from.MySoldier(soldier.Get<SoldierAttack>());
	soldiers.push_back(&soldier);
	return soldier;
}

void RealMatch::March(int count)
{
	// The division drops the remainder: 1003 soldiers become 125 in each of 8 lanes, 1000 in all.
	// With 1000 per lane, half is .16 * 1000 / 4 = 40, a field 80 wide and 2 high. A first call
	// needs a count of at least 8, since the radius is read from the first soldier at the end.
	const int perLane = count / Lanes;
	// Constant density: area per soldier Spacing^2.
	half = Spacing * Spacing * static_cast<float>(perLane) / (4.f * LaneHalfHeight);
	std::mt19937 random(20251223);
	std::uniform_real_distribution<float> along(-half, half), across(-LaneHalfHeight, LaneHalfHeight);
	for(int lane = 0; lane < Lanes; ++lane)
	{
		const int side = lane % Sides;
		// Lanes are spread evenly about the centre, from -10.5 to +10.5. Each is 2 high, which
		// leaves 1 unit between the edges of neighbours.
		const float laneY = centreY + (static_cast<float>(lane) - (Lanes - 1) / 2.f) * LaneGap;
		// The hostile area farthest from the lane, out of its reach.
		engine::GameObject *target = nullptr;
		float farthest = 0.f;
		for(engine::GameObject *area : areas)
		{
			const SpawnSoldier *owned = area->TryGet<SpawnSoldier>();
			// The vertical gap between the area's centre and the nearest a soldier's circle can
			// come: an area 9 from the lane's middle, with a soldier radius of .2, gives 7.8. It
			// is negative for an area inside the lane.
			const float away = std::fabs(area->Position().y - laneY) - LaneHalfHeight - soldierRadius;
			if((!owned || owned->PlayerIndex != side) && away > ContactReach(*area) && away > farthest)
			{
				farthest = away;
				target = area;
			}
		}
		if(!target)
			throw std::runtime_error("no hostile area lies out of reach of lane " + std::to_string(lane));
		const float dx = lane % 2 == 0 ? 1.f : -1.f;
		for(int i = 0; i < perLane; ++i)
		{
			// Braces evaluate left to right, so x is drawn before y and the fixed seed gives the
			// same order of draws each time.
			const Marcher m{centreX + along(random), laneY + across(random), dx, target->Position().x,
				target->Position().y};
			SoldierAttack &attack = Launch(*owners[static_cast<std::size_t>(side)], *target, {m.x, m.y})
				.Get<SoldierAttack>();
			attack.direction = {dx, 0.f, 0.f};
			attack.AttackSpeed = speed;
			// Armed from the first step, as soldiers well on their way are.
			attack.TagSelect();
			marchers.push_back(m);
			courses.push_back(&attack);
		}
	}
	soldierRadius = soldiers.front()->Get<engine::CircleShape>().WorldRadius();
}

void RealMatch::Scatter(int count)
{
	const engine::Camera *camera = engine::Camera::Main(harness.GetWorld());
	if(!camera)
		throw std::runtime_error("the scene has no main camera");
	const engine::Rect view = camera->ViewRect();
	engine::Random random(7);
	for(int i = 0; i < count; ++i)
	{
		const int side = i % Sides;
		// Targets are taken in turn, whatever side they belong to.
		engine::GameObject &target = *areas[static_cast<std::size_t>(i) % areas.size()];
		engine::GameObject &soldier = Launch(*owners[static_cast<std::size_t>(side)], target,
			{random.Range(view.min.x, view.max.x), random.Range(view.min.y, view.max.y)});
		soldier.SetRotation(random.Range(0.f, 360.f));
	}
}

void RealMatch::Frame()
{
	for(std::size_t i = 0; i < courses.size(); ++i)
		courses[i]->direction = {marchers[i].dx, 0.f, 0.f};
	harness.Step();
	for(engine::GameObject *soldier : soldiers)
	{
		const Vec3 p = soldier->Position();
		// Shifts by the whole width, so the overshoot is kept: with the centre at 0 and half at
		// 40, 40.5 becomes -39.5. One shift is enough as long as a soldier moves less than the
		// field's width in a frame.
		const float x = p.x > centreX + half ? p.x - 2.f * half : p.x < centreX - half ? p.x + 2.f * half : p.x;
		if(x != p.x)
			soldier->SetPosition({x, p.y, p.z});
	}
}

std::size_t RealMatch::Marching() const
{
	std::size_t count = 0;
	// Read from the game's own lists, not from soldiers, so the count shows how many the game
	// itself holds as marching.
	for(int side = 0; side < Sides; ++side)
		count += UIManager::Instante->Marching(side).movingPlayers.size();
	return count;
}

} // namespace bench
