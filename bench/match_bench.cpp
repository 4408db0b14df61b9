// A match frame of the real game (bench/RealMatch.h: the content's scene,
// the campaign's heaviest level started through its play button, soldiers
// of four sides marching across it), each frame running every component's
// fixed and frame steps, the routines, the tweens, the physics and the
// match monitor's recount. Beside it runs a bare reference loop doing the
// same motion and the same trigger detection on plain arrays: soldiers moved
// by speed x dt and turned toward their target, and the shared bare trigger
// step over the same circles, the soldiers of one side in one group. Both run in lockstep on identical positions
// and must end with the same pairs, the same soldiers and the areas' circles
// as they were.
//
// Each frame is timed alone, so the counters give the median and the 95th
// percentile of the game's frame, the reference's median and their ratio,
// and the heap allocations of the game's warm frames (with the frames that
// made any). The run is a fixed number of frames that ends well before the
// opponents' first attack (10 s into the match), which would change what is
// measured.
#include "bench/BareTriggers.h"
#include "bench/HeapCount.h"
#include "bench/RealMatch.h"
#include "engine/core/Log.h"
#include "game/battle/BattleLayers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using bench::RealMatch;
using engine::Vec2;

constexpr float FrameTime = 1.f / 60.f;
constexpr int WarmFrames = 60;
constexpr int TimedFrames = 300;

/// The circle the physics sees for a shape now.
struct Circle {
	Vec2 at;
	float r;
	int layer;
};

/// Every registered circle that is not a soldier's, as it is now.
std::vector<Circle> StillCircles(engine::World &world)
{
	std::vector<engine::CircleShape *> shapes;
	world.FindAll(shapes);
	std::vector<Circle> circles;
	for(const engine::CircleShape *shape : shapes)
		if(shape->Registered() && shape->Owner().Layer() != BattleLayer::Soldier)
			circles.push_back({shape->WorldCenter(), shape->WorldRadius(), shape->Owner().Layer()});
	return circles;
}

// --- The reference: plain arrays, a uniform grid, an enter-pair diff ----------

class Reference {
public:
	Reference(RealMatch &game, const std::vector<Circle> &still, const engine::Physics &physics)
		: marchers(game.marchers), heading(game.marchers.size()), centreX(game.centreX), half(game.half),
		speed(game.speed)
	{
		for(int a = 0; a < 32; ++a)
			for(int b = a; b < 32; ++b)
				triggers.SetLayersCollide(a, b, physics.LayersCollide(a, b));
		triggers.SetSmallRadius(game.soldierRadius);
		// The soldiers of a side share their shapes' group, as in the game.
		for(std::size_t i = 0; i < marchers.size(); ++i)
			Add(marchers[i].x, marchers[i].y, game.soldierRadius, BattleLayer::Soldier,
				game.soldiers[i]->Get<engine::CircleShape>().Group());
		for(const Circle &circle : still)
			Add(circle.at.x, circle.at.y, circle.r, circle.layer, 0);
		// The game world has run frames since the match began: take the
		// fixed steps on the same frames.
		const engine::Time &time = game.harness.GetWorld().GetTime();
		accumulator = time.time - time.fixedTime;
		fixedStep = time.fixedDeltaTime;
	}

	void Frame()
	{
		accumulator += FrameTime;
		while(accumulator + 1e-6 >= fixedStep)
		{
			accumulator -= fixedStep;
			triggers.Step();
		}
		for(std::size_t i = 0; i < marchers.size(); ++i)
		{
			RealMatch::Marcher &m = marchers[i];
			const float x = m.x + m.dx * (FrameTime * speed);
			m.x = x > centreX + half ? x - 2.f * half : x < centreX - half ? x + 2.f * half : x;
			triggers.x[i] = m.x;
			heading[i] = -std::atan2(m.tx - m.x, m.ty - m.y) * 57.29578f;
		}
	}

	bench::BareTriggers triggers;

private:
	void Add(float x, float y, float r, int layer, int group)
	{
		triggers.x.push_back(x);
		triggers.y.push_back(y);
		triggers.r.push_back(r);
		triggers.layer.push_back(layer);
		triggers.group.push_back(group);
	}

	std::vector<RealMatch::Marcher> marchers;
	std::vector<float> heading;
	float centreX, half, speed;
	double accumulator = 0.;
	double fixedStep = .02;
};

// --- The benchmark ----------------------------------------------------------------

double ThreadCpuMs()
{
	timespec now{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
	return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> samples, double p)
{
	std::sort(samples.begin(), samples.end());
	const auto index = static_cast<std::size_t>(std::ceil(p * static_cast<double>(samples.size()))) - 1;
	return samples[std::min(index, samples.size() - 1)];
}

void MatchFrame(benchmark::State &state)
{
	// Scene errors are the content's business; the match is what is timed.
	const spdlog::level::level_enum logLevel = engine::Log().level();
	engine::Log().set_level(spdlog::level::off);
	auto game = std::make_unique<RealMatch>();
	game->March(static_cast<int>(state.range(0)));
	const std::vector<Circle> still = StillCircles(game->harness.GetWorld());
	Reference reference(*game, still, game->harness.GetPhysics());
	// Warm up: the start steps have run and every buffer has its size.
	for(int i = 0; i < WarmFrames; ++i)
	{
		game->Frame();
		reference.Frame();
	}

	using Clock = std::chrono::steady_clock;
	std::vector<double> gameMs, gameCpuMs, referenceMs;
	gameMs.reserve(TimedFrames);
	gameCpuMs.reserve(TimedFrames);
	referenceMs.reserve(TimedFrames);
	std::uint64_t allocations = 0;
	int allocatingFrames = 0;
	for(auto _ : state)
	{
		const std::uint64_t before = bench::HeapAllocations();
		const double cpu0 = ThreadCpuMs();
		const auto t0 = Clock::now();
		game->Frame();
		const auto t1 = Clock::now();
		gameCpuMs.push_back(ThreadCpuMs() - cpu0);
		const std::uint64_t made = bench::HeapAllocations() - before;
		allocations += made;
		allocatingFrames += made > 0;
		reference.Frame();
		const auto t2 = Clock::now();
		gameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
		referenceMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
	}
	const std::size_t marching = game->Marching();
	const std::size_t pairs = game->harness.GetPhysics().PairCount();
	const bool stillSame = [&] {
		const std::vector<Circle> now = StillCircles(game->harness.GetWorld());
		auto same = [](const Circle &a, const Circle &b) {
			return a.at.x == b.at.x && a.at.y == b.at.y && a.r == b.r && a.layer == b.layer;
		};
		return now.size() == still.size() && std::equal(now.begin(), now.end(), still.begin(), same);
	}();
	engine::Log().set_level(logLevel);
	// Identical positions and rules: the same pairs, nobody lost and the
	// areas' circles as they were, or the run measured something else.
	if(marching != game->soldiers.size() || pairs != reference.triggers.Pairs() || !stillSame)
	{
		state.SkipWithError("the game and the reference disagree on the soldiers, their pairs or the areas' circles");
		return;
	}
	const double median = Percentile(gameMs, .5);
	const double referenceMedian = Percentile(referenceMs, .5);
	state.counters["game_ms"] = median;
	state.counters["game_p95_ms"] = Percentile(gameMs, .95);
	state.counters["p95_ratio"] = Percentile(gameMs, .95) / median;
	// The same on this thread's processor time, which other processes on a
	// shared machine do not stretch.
	state.counters["p95_cpu_ratio"] = Percentile(gameCpuMs, .95) / Percentile(gameCpuMs, .5);
	state.counters["reference_ms"] = referenceMedian;
	state.counters["ratio"] = median / referenceMedian;
	state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(gameMs.size());
	state.counters["allocating_frames"] = allocatingFrames;
	state.counters["soldiers"] = static_cast<double>(marching);
	state.counters["pairs"] = static_cast<double>(pairs);
	state.counters["areas"] = game->level.areas;
	state.counters["level"] = game->level.number;
}
BENCHMARK(MatchFrame)->Arg(1000)->Arg(5000)->Iterations(TimedFrames)->Unit(benchmark::kMillisecond);

} // namespace
