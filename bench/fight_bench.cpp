// Engine physics in a fight: two armies on one soldier layer march at each
// other head-on along a band and meet at a front, where every new pair of
// enemies dies, one for one. The dead, and any soldier that breaks through
// and leaves the band, come back at their own army's rear, so the count
// holds. The engine's side is objects with a sprite, a circle and a fighter
// component (like the game's soldier), stepped by the engine's Physics; the
// bare side is BareTriggers on arrays with the same fight rule: new pairs
// nearest first, ties by registration order, a soldier dead earlier in the
// step meets no one. Both run in lockstep on identical data and must agree
// on every kill, or the run is void.
//
// The second argument is 1 when the soldiers of one side share a physics
// group (as the game's do), 0 when the engine must find their pairs and the
// fighter ignores them by side, as before groups; the bare side always
// filters.
#include "bench/BareTriggers.h"
#include "bench/SideBySide.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using namespace engine;

namespace {

constexpr float SoldierRadius = 0.15f;
constexpr float Speed = 3.5f;
constexpr float Dt = 0.02f;
constexpr float Spacing = 0.4f; // mean distance between soldiers
constexpr int SoldierLayer = 10;
constexpr std::uint32_t Seed = 20261225;

// The band is [-half, half] long and half wide; army 0 starts on the left
// and marches east, army 1 on the right marching west.
struct Scene {
	float half = 0.f;
	std::vector<float> x, y;
	std::vector<int> side;
};

Scene MakeScene(int soldiers)
{
	Scene scene;
	// Constant density: the band is twice as long as it is wide.
	scene.half = Spacing * std::sqrt(static_cast<float>(soldiers) / 2.f);
	std::mt19937 random(Seed);
	std::uniform_real_distribution<float> along(0.f, scene.half), across(-scene.half / 2.f, scene.half / 2.f);
	for(int i = 0; i < soldiers; ++i)
	{
		const int side = i % 2;
		const float a = along(random);
		scene.x.push_back(side == 0 ? -a : a);
		scene.y.push_back(across(random));
		scene.side.push_back(side);
	}
	return scene;
}

// Where a soldier of the side comes back: a strip at its army's rear.
struct Rear {
	float half;
	std::mt19937 random{Seed + 1};
	Vec2 Next(int side)
	{
		std::uniform_real_distribution<float> depth(0.f, 4.f * Speed * Dt), across(-half / 2.f, half / 2.f);
		const float d = depth(random);
		const float y = across(random);
		return {side == 0 ? -half + d : half - d, y};
	}
};

inline float Velocity(int side)
{
	return side == 0 ? Speed : -Speed;
}

// Past the far end of the band: back in at the near end.
inline float Wrap(float x, float half)
{
	return x > half ? x - 2.f * half : x < -half ? x + 2.f * half : x;
}

// --- The engine side ---------------------------------------------------------

class Fighter : public Component {
public:
	static constexpr const char *ClassName = "BenchFighter";
	static void Describe(ClassBuilder<Fighter> &) {}
	int side = 0;
	std::uint32_t index = 0;
	std::vector<std::uint32_t> *dead = nullptr;

	void OnTriggerEnter(Component &otherShape) override
	{
		const Fighter *enemy = otherShape.Owner().TryGet<Fighter>();
		if(!enemy || enemy->side == side)
			return;
		Owner().Get<CircleShape>().SetEnabled(false);
		dead->push_back(index);
	}
};

struct EngineSide {
	// The physics outlives the world's objects.
	Physics physics;
	World world;
	std::vector<GameObject *> soldiers;
	std::vector<CircleShape *> shapes;
	std::vector<int> side;
	std::vector<std::uint32_t> dead;
	Rear rear;
	float half;

	EngineSide(const Scene &scene, bool grouped) : side(scene.side), rear{scene.half}, half(scene.half)
	{
		world.AddSystem(physics);
		world.SetService<Physics>(&physics);
		for(std::size_t i = 0; i < scene.x.size(); ++i)
		{
			GameObject &object = world.CreateObject("soldier");
			object.SetLocalPosition({scene.x[i], scene.y[i], 0.f});
			object.SetLayer(SoldierLayer);
			object.AddComponent<SpriteRenderer>();
			CircleShape &shape = object.AddComponent<CircleShape>();
			shape.radius = SoldierRadius;
			shape.group = grouped ? scene.side[i] + 1 : 0;
			Fighter &fighter = object.AddComponent<Fighter>();
			fighter.side = scene.side[i];
			fighter.index = static_cast<std::uint32_t>(i);
			fighter.dead = &dead;
			soldiers.push_back(&object);
			shapes.push_back(&shape);
		}
	}

	void Step()
	{
		for(std::size_t i = 0; i < soldiers.size(); ++i)
		{
			const Vec3 p = soldiers[i]->LocalPosition();
			soldiers[i]->SetLocalPosition({Wrap(p.x + Velocity(side[i]) * Dt, half), p.y, p.z});
		}
		physics.FixedStep(world);
		for(std::uint32_t i : dead)
		{
			const Vec2 at = rear.Next(side[i]);
			soldiers[i]->SetLocalPosition({at.x, at.y, 0.f});
			shapes[i]->SetEnabled(true);
		}
		kills += dead.size();
		dead.clear();
	}

	std::uint64_t kills = 0;
};

// --- The reference: arrays, BareTriggers, the same fight rule ----------------

struct Reference {
	struct Fight {
		float distanceSquared;
		std::uint32_t first, second;
		std::uint64_t firstOrder, secondOrder;
	};

	bench::BareTriggers triggers;
	std::vector<int> side;
	std::vector<std::uint64_t> order;
	std::vector<char> gone;
	std::vector<std::uint32_t> dead;
	std::vector<Fight> fights;
	std::uint64_t nextOrder = 0;
	std::uint64_t kills = 0;
	Rear rear;
	float half;

	explicit Reference(const Scene &scene) : side(scene.side), rear{scene.half}, half(scene.half)
	{
		triggers.SetSmallRadius(SoldierRadius);
		triggers.KeepNewPairs(true);
		triggers.x = scene.x;
		triggers.y = scene.y;
		triggers.r.assign(scene.x.size(), SoldierRadius);
		triggers.layer.assign(scene.x.size(), SoldierLayer);
		for(int s : scene.side)
			triggers.group.push_back(s + 1);
		for(std::size_t i = 0; i < scene.x.size(); ++i)
			order.push_back(nextOrder++);
		gone.assign(scene.x.size(), 0);
	}

	void Step()
	{
		for(std::size_t i = 0; i < side.size(); ++i)
			triggers.x[i] = Wrap(triggers.x[i] + Velocity(side[i]) * Dt, half);
		triggers.Step();
		fights.clear();
		for(std::uint64_t key : triggers.NewPairs())
		{
			const auto a = static_cast<std::uint32_t>(key >> 32), b = static_cast<std::uint32_t>(key & 0xFFFFFFFFu);
			const float dx = triggers.x[a] - triggers.x[b], dy = triggers.y[a] - triggers.y[b];
			const bool aFirst = order[a] < order[b];
			const std::uint32_t first = aFirst ? a : b, second = aFirst ? b : a;
			fights.push_back({dx * dx + dy * dy, first, second, order[first], order[second]});
		}
		std::sort(fights.begin(), fights.end(), [](const Fight &p, const Fight &q) {
			if(p.distanceSquared != q.distanceSquared)
				return p.distanceSquared < q.distanceSquared;
			if(p.firstOrder != q.firstOrder)
				return p.firstOrder < q.firstOrder;
			return p.secondOrder < q.secondOrder;
		});
		for(const Fight &fight : fights)
		{
			if(gone[fight.first] || gone[fight.second])
				continue;
			gone[fight.first] = gone[fight.second] = 1;
			dead.push_back(fight.first);
			dead.push_back(fight.second);
		}
		if(!dead.empty())
			triggers.Forget(gone);
		for(std::uint32_t i : dead)
		{
			const Vec2 at = rear.Next(side[i]);
			triggers.x[i] = at.x;
			triggers.y[i] = at.y;
			order[i] = nextOrder++;
			gone[i] = 0;
		}
		kills += dead.size();
		dead.clear();
	}
};

// --- The benchmark ---------------------------------------------------------------

void FightingCrowd(benchmark::State &state)
{
	const int soldiers = static_cast<int>(state.range(0));
	const Scene scene = MakeScene(soldiers);
	EngineSide engineSide(scene, state.range(1) != 0);
	Reference reference(scene);
	// Warm up: the front forms and every buffer reaches its size.
	for(int i = 0; i < 100; ++i)
	{
		engineSide.Step();
		reference.Step();
	}
	engineSide.kills = reference.kills = 0;

	const bench::SideBySide times = bench::TimeSideBySide(state, [&] { engineSide.Step(); }, [&] { reference.Step(); });
	if(engineSide.kills != reference.kills || engineSide.physics.Shapes() != static_cast<std::size_t>(soldiers))
	{
		state.SkipWithError("the engine and the reference disagree on the fights");
		return;
	}
	bench::ReportSideBySide(state, times);
	state.counters["engine_ns_per_soldier"] = times.engineMs * 1e6 / soldiers;
	state.counters["reference_ns_per_soldier"] = times.referenceMs * 1e6 / soldiers;
	state.counters["kills_per_step"] = static_cast<double>(reference.kills) / static_cast<double>(times.steps);
	state.counters["pairs"] = static_cast<double>(engineSide.physics.PairCount());
}
BENCHMARK(FightingCrowd)
	->ArgNames({"soldiers", "grouped"})
	->Args({1000, 1})
	->Args({5000, 1})
	->Args({20000, 1})
	->Args({1000, 0})
	->Args({5000, 0})
	->Args({20000, 0})
	->Unit(benchmark::kMillisecond);

} // namespace
