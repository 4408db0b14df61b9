// Engine physics: the cost of one fixed step with thousands of moving
// soldier circles in two opposing streams that cross, plus 30 area circles,
// beside a bare reference loop doing the same job on plain arrays (a uniform
// grid and an enter-pair diff). Both run in lockstep on identical data, so
// they must find the same number of enters; the counters give ms per fixed
// step for each and their ratio.
#include "bench/BareTriggers.h"
#include "bench/SideBySide.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

using namespace engine;

namespace {

constexpr float SoldierRadius = 0.15f;
constexpr float AreaRadius = 1.5f;
constexpr int AreaCount = 30;
constexpr float Speed = 1.5f;
constexpr float Dt = 0.02f;
constexpr float Spacing = 0.4f; // mean distance between soldiers of a stream
constexpr int StreamA = 1, StreamB = 2, Areas = 3;

// The battlefield: stream A runs east along a horizontal band, stream B
// north along a vertical one; they cross in the middle square. A soldier
// that leaves the field comes back at the other end, so the count holds.
struct Scene {
	float half = 0.f; // the field is [-half, half] along each stream
	std::vector<float> x, y, vx, vy, r;
	std::vector<int> layer;
};

Scene MakeScene(int soldiers)
{
	Scene scene;
	const int perStream = soldiers / 2;
	// Constant density: each band is twice as long as it is wide.
	const float width = Spacing * std::sqrt(static_cast<float>(perStream) / 2.f);
	scene.half = width;
	std::mt19937 random(20240611);
	std::uniform_real_distribution<float> along(-width, width), across(-width / 2.f, width / 2.f);
	for(int i = 0; i < perStream * 2; ++i)
	{
		const bool east = i % 2 == 0;
		const float a = along(random), b = across(random);
		scene.x.push_back(east ? a : b);
		scene.y.push_back(east ? b : a);
		scene.vx.push_back(east ? Speed : 0.f);
		scene.vy.push_back(east ? 0.f : Speed);
		scene.r.push_back(SoldierRadius);
		scene.layer.push_back(east ? StreamA : StreamB);
	}
	for(int i = 0; i < AreaCount; ++i)
	{
		// 6 x 5 over the field.
		scene.x.push_back(-width + (static_cast<float>(i % 6) + 0.5f) * (2.f * width / 6.f));
		scene.y.push_back(-width + (static_cast<float>(i / 6) + 0.5f) * (2.f * width / 5.f));
		scene.vx.push_back(0.f);
		scene.vy.push_back(0.f);
		scene.r.push_back(AreaRadius);
		scene.layer.push_back(Areas);
	}
	return scene;
}

inline float Wrap(float value, float half)
{
	return value > half ? value - 2.f * half : value;
}

// --- The engine side ---------------------------------------------------------

class EnterCounter : public Component {
public:
	static constexpr const char *ClassName = "BenchEnterCounter";
	static void Describe(ClassBuilder<EnterCounter> &) {}
	static inline std::uint64_t enters = 0;
	void OnTriggerEnter(Component &) override { ++enters; }
};

struct EngineSide {
	// The physics outlives the world's objects.
	Physics physics;
	World world;
	std::vector<GameObject *> soldiers;
	std::vector<Vec2> velocity;
	float half = 0.f;

	explicit EngineSide(const Scene &scene) : half(scene.half)
	{
		world.AddSystem(physics);
		world.SetService<Physics>(&physics);
		physics.SetLayersCollide(StreamA, StreamA, false);
		physics.SetLayersCollide(StreamB, StreamB, false);
		for(std::size_t i = 0; i < scene.x.size(); ++i)
		{
			GameObject &object = world.CreateObject(scene.layer[i] == Areas ? "area" : "soldier");
			object.SetLocalPosition({scene.x[i], scene.y[i], 0.f});
			object.SetLayer(scene.layer[i]);
			object.AddComponent<CircleShape>().radius = scene.r[i];
			object.AddComponent<EnterCounter>();
			if(scene.layer[i] != Areas)
			{
				soldiers.push_back(&object);
				velocity.push_back({scene.vx[i], scene.vy[i]});
			}
		}
	}

	void Step()
	{
		for(std::size_t i = 0; i < soldiers.size(); ++i)
		{
			const Vec3 p = soldiers[i]->LocalPosition();
			soldiers[i]->SetLocalPosition({Wrap(p.x + velocity[i].x * Dt, half), Wrap(p.y + velocity[i].y * Dt, half), p.z});
		}
		physics.FixedStep(world);
	}
};

// --- The reference: plain arrays, a uniform grid, an enter-pair diff -----------

struct Reference {
	std::vector<float> vx, vy;
	std::vector<std::uint32_t> moving;
	float half = 0.f;
	bench::BareTriggers triggers;

	explicit Reference(const Scene &scene) : vx(scene.vx), vy(scene.vy), half(scene.half)
	{
		triggers.SetLayersCollide(StreamA, StreamA, false);
		triggers.SetLayersCollide(StreamB, StreamB, false);
		triggers.SetSmallRadius(SoldierRadius);
		triggers.x = scene.x;
		triggers.y = scene.y;
		triggers.r = scene.r;
		triggers.layer = scene.layer;
		for(std::uint32_t i = 0; i < scene.x.size(); ++i)
			if(scene.layer[i] != Areas)
				moving.push_back(i);
	}

	void Step()
	{
		for(std::uint32_t i : moving)
		{
			triggers.x[i] = Wrap(triggers.x[i] + vx[i] * Dt, half);
			triggers.y[i] = Wrap(triggers.y[i] + vy[i] * Dt, half);
		}
		triggers.Step();
	}
};

// --- The benchmark ---------------------------------------------------------------

void CrossingStreams(benchmark::State &state)
{
	const Scene scene = MakeScene(static_cast<int>(state.range(0)));
	EngineSide engineSide(scene);
	Reference reference(scene);
	// Warm up: the streams reach the crossing and every buffer its size.
	for(int i = 0; i < 100; ++i)
	{
		engineSide.Step();
		reference.Step();
	}
	EnterCounter::enters = 0;
	reference.triggers.ResetEnters();

	const bench::SideBySide times = bench::TimeSideBySide(state, [&] { engineSide.Step(); }, [&] { reference.Step(); });
	// Identical inputs and arithmetic: the same enters (each heard by both
	// objects of the pair), or the run is void.
	if(EnterCounter::enters != 2 * reference.triggers.Enters())
	{
		state.SkipWithError("the engine and the reference disagree on the enters");
		return;
	}
	bench::ReportSideBySide(state, times);
	state.counters["pairs"] = static_cast<double>(engineSide.physics.PairCount());
	state.counters["enters_per_step"] = static_cast<double>(reference.triggers.Enters()) / static_cast<double>(times.steps);
	state.counters["cell"] = engineSide.physics.CellSize();
}
BENCHMARK(CrossingStreams)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
