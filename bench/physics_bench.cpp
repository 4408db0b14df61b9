// Engine physics: the cost of one fixed step with thousands of moving
// soldier circles in two opposing streams that cross, plus 30 area circles,
// beside a bare reference loop doing the same job on plain arrays (a uniform
// grid and an enter-pair diff). Both run in lockstep on identical data, so
// they must find the same number of enters; the counters give ms per fixed
// step for each and their ratio.
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
	Scene s;
	std::uint32_t meets[32];
	float cell = 2.f * SoldierRadius * 1.001f;
	// A circle as the pair loop reads it, copied into cell order.
	struct Packed {
		float x, y, r;
		std::uint32_t meets, bit, id;
	};
	std::vector<std::uint32_t> smallIds, largeIds, cellStart, cellOf;
	std::vector<Packed> packed;
	std::vector<std::uint64_t> current, previous, scratch;
	std::vector<std::uint32_t> counts;
	std::vector<std::uint32_t> enteredBy; // enters per circle
	std::uint64_t enters = 0;
	int cols = 0, rows = 0;
	float minX = 0.f, minY = 0.f;

	explicit Reference(const Scene &scene) : s(scene)
	{
		std::fill(std::begin(meets), std::end(meets), 0xFFFFFFFFu);
		meets[StreamA] &= ~(1u << StreamA);
		meets[StreamB] &= ~(1u << StreamB);
		enteredBy.assign(s.x.size(), 0);
		for(std::uint32_t i = 0; i < s.x.size(); ++i)
			(s.r[i] > SoldierRadius ? largeIds : smallIds).push_back(i);
	}

	Packed Pack(std::uint32_t i) const
	{
		return {s.x[i], s.y[i], s.r[i], meets[s.layer[i]], 1u << s.layer[i], i};
	}
	void Test(const Packed &a, const Packed &b)
	{
		const float dx = a.x - b.x, dy = a.y - b.y, sum = a.r + b.r;
		if(dx * dx + dy * dy < sum * sum && (a.meets & b.bit))
			current.push_back(a.id < b.id ? (std::uint64_t{a.id} << 32) | b.id : (std::uint64_t{b.id} << 32) | a.id);
	}

	void Step()
	{
		const float half = s.half;
		for(std::uint32_t i : smallIds)
		{
			s.x[i] = Wrap(s.x[i] + s.vx[i] * Dt, half);
			s.y[i] = Wrap(s.y[i] + s.vy[i] * Dt, half);
		}
		// Grid of the small circles: a counting sort by cell.
		minX = minY = 1e30f;
		float maxX = -1e30f, maxY = -1e30f;
		for(std::uint32_t i : smallIds)
		{
			minX = std::min(minX, s.x[i]);
			maxX = std::max(maxX, s.x[i]);
			minY = std::min(minY, s.y[i]);
			maxY = std::max(maxY, s.y[i]);
		}
		cols = static_cast<int>((maxX - minX) / cell) + 1;
		rows = static_cast<int>((maxY - minY) / cell) + 1;
		const std::size_t cells = static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows);
		cellStart.assign(cells + 1, 0);
		cellOf.resize(smallIds.size());
		for(std::size_t k = 0; k < smallIds.size(); ++k)
		{
			const std::uint32_t i = smallIds[k];
			const int cx = std::min(static_cast<int>((s.x[i] - minX) / cell), cols - 1);
			const int cy = std::min(static_cast<int>((s.y[i] - minY) / cell), rows - 1);
			cellOf[k] = static_cast<std::uint32_t>(cy * cols + cx);
			++cellStart[cellOf[k] + 1];
		}
		for(std::size_t c = 0; c < cells; ++c)
			cellStart[c + 1] += cellStart[c];
		packed.resize(smallIds.size());
		for(std::size_t k = 0; k < smallIds.size(); ++k)
			packed[cellStart[cellOf[k]]++] = Pack(smallIds[k]);
		for(std::size_t c = cells; c > 0; --c)
			cellStart[c] = cellStart[c - 1];
		cellStart[0] = 0;

		current.clear();
		for(int cy = 0; cy < rows; ++cy)
			for(int cx = 0; cx < cols; ++cx)
			{
				const std::uint32_t c = static_cast<std::uint32_t>(cy * cols + cx);
				const std::uint32_t end = cellStart[c + 1];
				const std::uint32_t sideEnd = cx + 1 < cols ? cellStart[c + 2] : end;
				std::uint32_t belowBegin = 0, belowEnd = 0;
				if(cy + 1 < rows)
				{
					belowBegin = cellStart[static_cast<std::uint32_t>((cy + 1) * cols + std::max(cx - 1, 0))];
					belowEnd = cellStart[static_cast<std::uint32_t>((cy + 1) * cols + std::min(cx + 1, cols - 1)) + 1];
				}
				for(std::uint32_t i = cellStart[c]; i < end; ++i)
				{
					const Packed a = packed[i];
					for(std::uint32_t j = i + 1; j < sideEnd; ++j)
						Test(a, packed[j]);
					for(std::uint32_t j = belowBegin; j < belowEnd; ++j)
						Test(a, packed[j]);
				}
			}
		// Areas: against each other, and against the cells under their box.
		for(std::size_t a = 0; a < largeIds.size(); ++a)
		{
			const std::uint32_t i = largeIds[a];
			const Packed area = Pack(i);
			for(std::size_t b = a + 1; b < largeIds.size(); ++b)
				Test(area, Pack(largeIds[b]));
			const float reach = s.r[i] + SoldierRadius;
			const int x0 = std::max(static_cast<int>(std::floor((s.x[i] - reach - minX) / cell)), 0);
			const int x1 = std::min(static_cast<int>(std::floor((s.x[i] + reach - minX) / cell)), cols - 1);
			const int y0 = std::max(static_cast<int>(std::floor((s.y[i] - reach - minY) / cell)), 0);
			const int y1 = std::min(static_cast<int>(std::floor((s.y[i] + reach - minY) / cell)), rows - 1);
			for(int cy = y0; cy <= y1; ++cy)
				for(std::uint32_t j = cellStart[static_cast<std::uint32_t>(cy * cols + x0)];
					j < cellStart[static_cast<std::uint32_t>(cy * cols + x1) + 1]; ++j)
					Test(area, packed[j]);
		}

		// Sort the keys (radix on the bits the ids use) and diff.
		int bits = 1;
		while((std::size_t{1} << bits) < s.x.size())
			++bits;
		const std::uint64_t low = (std::uint64_t{1} << bits) - 1;
		scratch.resize(current.size());
		counts.resize(2048);
		auto *from = &current, *to = &scratch;
		for(int shift = 0; shift < 2 * bits; shift += 11)
		{
			std::fill(counts.begin(), counts.end(), 0u);
			for(std::uint64_t k : *from)
				++counts[((((k >> 32) << bits) | (k & low)) >> shift) & 2047u];
			std::uint32_t sum = 0;
			for(std::uint32_t &c : counts)
				sum += std::exchange(c, sum);
			for(std::uint64_t k : *from)
				(*to)[counts[((((k >> 32) << bits) | (k & low)) >> shift) & 2047u]++] = k;
			std::swap(from, to);
		}
		if(from != &current)
			current.swap(scratch);
		std::size_t p = 0;
		for(std::uint64_t key : current)
		{
			while(p < previous.size() && previous[p] < key)
				++p;
			if(p < previous.size() && previous[p] == key)
				continue;
			++enteredBy[key >> 32];
			++enteredBy[key & 0xFFFFFFFFu];
			enters += 2;
		}
		previous.swap(current);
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
	reference.enters = 0;

	using Clock = std::chrono::steady_clock;
	Clock::duration engineTime{}, referenceTime{};
	std::int64_t steps = 0;
	for(auto _ : state)
	{
		const auto t0 = Clock::now();
		engineSide.Step();
		const auto t1 = Clock::now();
		reference.Step();
		const auto t2 = Clock::now();
		engineTime += t1 - t0;
		referenceTime += t2 - t1;
		++steps;
	}
	// Identical inputs and arithmetic: the same enters, or the run is void.
	if(EnterCounter::enters != reference.enters)
	{
		state.SkipWithError("the engine and the reference disagree on the enters");
		return;
	}
	const double engineMs = std::chrono::duration<double, std::milli>(engineTime).count() / static_cast<double>(steps);
	const double referenceMs = std::chrono::duration<double, std::milli>(referenceTime).count() / static_cast<double>(steps);
	state.counters["engine_ms"] = engineMs;
	state.counters["reference_ms"] = referenceMs;
	state.counters["ratio"] = engineMs / referenceMs;
	state.counters["pairs"] = static_cast<double>(engineSide.physics.PairCount());
	state.counters["enters_per_step"] = static_cast<double>(reference.enters) / 2.0 / static_cast<double>(steps);
	state.counters["cell"] = engineSide.physics.CellSize();
}
BENCHMARK(CrossingStreams)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
