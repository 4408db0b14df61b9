// Engine core: the cost of a frame, of routines and of copying templates.
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace engine;

namespace {

class Spin : public Component {
public:
	static constexpr const char *ClassName = "BenchSpin";
	static void Describe(ClassBuilder<Spin> &b) { b.Field("speed", &Spin::speed); }
	float speed = 90.f;

protected:
	// The step scales with the frame's delta: at 1/60 s the default speed of 90 turns the object
	// by 1.5 a frame.
	void Update() override { Owner().SetLocalRotation(Owner().LocalRotation() + speed * GetWorld().DeltaTime()); }
};

class Ticker : public Component {
public:
	static constexpr const char *ClassName = "BenchTicker";
	static void Describe(ClassBuilder<Ticker> &) {}
	int ticks = 0;
	// The loop has no exit, so a started routine stays pending as long as its host does. The wait
	// comes before the increment, so starting alone leaves ticks at 0.
	Routine Tick()
	{
		while(true)
		{
			co_await NextFrame();
			++ticks;
		}
	}
};

void FrameWithUpdates(benchmark::State &state)
{
	World world;
	const int count = static_cast<int>(state.range(0));
	for(int i = 0; i < count; ++i)
		world.CreateObject(std::to_string(i)).AddComponent<Spin>();
	// One untimed step first, so that work done only on the first frame of new components stays
	// out of the measurement.
	world.Step(1.f / 60.f);
	for(auto _ : state)
		world.Step(1.f / 60.f);
	// Counted per component: with 10000 objects, each step adds 10000 items, so the rate reads as
	// updates per second, not frames.
	state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FrameWithUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

void StartAndResumeRoutines(benchmark::State &state)
{
	const int count = static_cast<int>(state.range(0));
	for(auto _ : state)
	{
		// Built inside the timed loop, so the world's creation and its teardown with all pending
		// routines count too; StartRoutines leaves both out.
		World world;
		Ticker &ticker = world.CreateObject("host").AddComponent<Ticker>();
		for(int i = 0; i < count; ++i)
			ticker.StartRoutine(ticker.Tick());
		world.Step(1.f / 60.f);
		world.Step(1.f / 60.f);
		benchmark::DoNotOptimize(ticker.ticks);
	}
	state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(StartAndResumeRoutines)->Arg(10000)->Unit(benchmark::kMillisecond);

// The start alone: a routine runs to its first wait and joins the
// schedule. Hosts: one host with all of them, or one host each (the
// game's areas host a few routines apiece).
template <bool OneHost>
void StartRoutines(benchmark::State &state)
{
	const int count = static_cast<int>(state.range(0));
	for(auto _ : state)
	{
		state.PauseTiming();
		// On the heap so that reset() can end the world while the clock is paused; a plain local
		// would die at the end of the scope, after timing resumes.
		auto world = std::make_unique<World>();
		std::vector<Ticker *> hosts;
		for(int i = 0; i < (OneHost ? 1 : count); ++i)
			hosts.push_back(&world->CreateObject("host").AddComponent<Ticker>());
		state.ResumeTiming();
		for(int i = 0; i < count; ++i)
		{
			// For 1000 routines, one host takes all 1000, or 1000 hosts take one each.
			Ticker &host = *hosts[OneHost ? 0 : static_cast<std::size_t>(i)];
			host.StartRoutine(host.Tick());
		}
		state.PauseTiming();
		world.reset();
		state.ResumeTiming();
	}
	state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK_TEMPLATE(StartRoutines, true)->Name("StartRoutines/one_host")->Arg(1000)->Arg(10000)
	->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(StartRoutines, false)->Name("StartRoutines/host_each")->Arg(1000)->Arg(10000)
	->Unit(benchmark::kMicrosecond);

void InstantiateTemplate(benchmark::State &state)
{
	World world;
	GameObject &prefab = world.CreateTemplate("prefab");
	prefab.AddComponent<Spin>();
	// Nine children under the root make ten objects with a Spin each, so 1000 copies build 10000
	// objects, though items count copies.
	for(int i = 0; i < 9; ++i)
		world.CreateObject(std::to_string(i), &prefab).AddComponent<Spin>();
	const int copies = static_cast<int>(state.range(0));
	for(auto _ : state)
	{
		// A common parent lets one Destroy remove the whole batch.
		GameObject &holder = world.CreateObject("holder");
		for(int i = 0; i < copies; ++i)
			world.Instantiate(prefab, {static_cast<float>(i), 0.f, 0.f}, &holder);
		// Clearing is untimed, and done every iteration so that copies don't pile up and slow
		// later ones.
		state.PauseTiming();
		world.Destroy(holder);
		world.Flush();
		state.ResumeTiming();
	}
	state.SetItemsProcessed(state.iterations() * copies);
}
BENCHMARK(InstantiateTemplate)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
