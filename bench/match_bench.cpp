// A match frame: the real game world (areas with their controllers, the
// match monitor, marching soldiers of three sides with their contact
// shapes) advanced by one 1/60 s frame, beside a bare reference loop doing
// the same motion and the same trigger detection on plain arrays (soldiers
// moved by speed x dt and turned toward their heading, a uniform grid of the
// soldier circles, the area circles in a short list, an enter-pair diff).
//
// The soldiers march in six lanes, each lane one side's, alternately east
// and west, from the area at one end toward the area at the other, through a
// neutral area in the middle. Lanes of different sides never touch, so no
// soldier dies and the count holds; a soldier that reaches the end of the
// field comes back at the other end before its target's circle can catch
// it. Both sides run in lockstep on identical positions, so they must end
// with the same number of overlapping pairs; the counters give ms per frame
// for each and their ratio.
#include "tests/game/fixtures/BattleScene.h"

#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int Lanes = 6;
constexpr int Sides = 3;
constexpr float LaneGap = 3.f;
constexpr float LaneHalfHeight = 1.f;
// Mean distance between the soldiers of a lane.
constexpr float Spacing = .4f;
constexpr float Speed = 5.f;
constexpr float FrameTime = 1.f / 60.f;
constexpr float FixedTime = .02f;

struct Marcher {
	float x, y, dx;
	// The target area's centre, which the heading follows.
	float tx, ty;
};

struct Layout {
	float half = 0.f; // soldiers march in [-half, half]
	std::vector<Marcher> soldiers;
	std::vector<int> sideOf;
	std::vector<int> laneOf;
};

float LaneY(int lane)
{
	return (static_cast<float>(lane) - (Lanes - 1) / 2.f) * LaneGap;
}

/// Where the areas at a lane's ends stand: past the field, so no soldier
/// reaches its target's circle.
float EndOf(float half)
{
	return half + 3.f;
}

Layout MakeLayout(int soldiers)
{
	Layout layout;
	const int perLane = soldiers / Lanes;
	// Constant density: area per soldier Spacing^2.
	layout.half = Spacing * Spacing * static_cast<float>(perLane) / (4.f * LaneHalfHeight);
	std::mt19937 random(20251223);
	std::uniform_real_distribution<float> along(-layout.half, layout.half), across(-LaneHalfHeight, LaneHalfHeight);
	for(int lane = 0; lane < Lanes; ++lane)
		for(int i = 0; i < perLane; ++i)
		{
			float x = along(random);
			float y = LaneY(lane) + across(random);
			float dx = lane % 2 == 0 ? 1.f : -1.f;
			layout.soldiers.push_back({x, y, dx, dx * EndOf(layout.half), LaneY(lane)});
			layout.sideOf.push_back(lane % Sides);
			layout.laneOf.push_back(lane);
		}
	return layout;
}

inline float Wrap(float x, float half)
{
	return x > half ? x - 2.f * half : x < -half ? x + 2.f * half : x;
}

// --- The game side -------------------------------------------------------------

struct GameSide {
	fixture::BattleScene scene;
	std::vector<engine::GameObject *> soldiers;
	float half = 0.f;
	std::uint64_t framesBefore = 0;
	// Per lane: the area at each end and the neutral area in the middle.
	std::vector<Vec2> circles;
	std::vector<float> radii;
	std::vector<int> layers;

	explicit GameSide(const Layout &layout) : scene(fixture::Settings(FrameTime)), half(layout.half)
	{
		const char *tags[Sides] = {"Player", "Red", "Blue"};
		std::vector<std::vector<SpawnSoldier *>> ends(Lanes);
		scene.Load([&] {
			for(int lane = 0; lane < Lanes; ++lane)
			{
				const int side = lane % Sides;
				const int next = (side + 1) % Sides;
				const float y = LaneY(lane);
				const bool starting = lane < Sides;
				auto owned = [&](int who, const std::string &name, float x, bool listed) -> SpawnSoldier & {
					if(who == 0)
						return scene.Player(name, {x, y}, 10, listed);
					return scene.Opponent(name, {x, y}, tags[who], who, 10, false, listed);
				};
				const float end = EndOf(half);
				SpawnSoldier &home = owned(side, "Home" + std::to_string(lane), lane % 2 == 0 ? -end : end, starting);
				SpawnSoldier &away = owned(next, "Away" + std::to_string(lane), lane % 2 == 0 ? end : -end, false);
				scene.Neutral("Middle" + std::to_string(lane), {0.f, y});
				ends[static_cast<std::size_t>(lane)] = {&home, &away};
			}
		});
		scene.Settle();
		scene.StartMatch();
		framesBefore = scene.world.GetTime().frameCount;

		for(std::size_t i = 0; i < layout.soldiers.size(); ++i)
		{
			const Marcher &m = layout.soldiers[i];
			const int lane = layout.laneOf[i];
			SpawnSoldier &from = *ends[static_cast<std::size_t>(lane)][0];
			SpawnSoldier &to = *ends[static_cast<std::size_t>(lane)][1];
			engine::GameObject &soldier = scene.world.Instantiate(*scene.soldierTemplate, Vec3(m.x, m.y, 0.f));
			SoldierAttack &attack = soldier.Get<SoldierAttack>();
			attack.target = &to.Owner();
			attack.direction = {m.dx, 0.f, 0.f};
			attack.tag = from.Owner().Tag();
			attack.soldier.PlayerIndex = from.PlayerIndex;
			attack.soldier.tag = from.Owner().Tag();
			attack.AttackSpeed = Speed;
			(*scene.ui).Marching(from.PlayerIndex).movingPlayers.emplace_back(soldier);
			// Armed from the first step, as soldiers well on their way are.
			attack.TagSelect();
			soldiers.push_back(&soldier);
		}

		// What the reference must see: every area circle and contact circle
		// (the level's other children are the territories the areas moved
		// out, which have none).
		for(const auto &child : (*scene.level).Owner().Children())
		{
			if(!child->TryGet<engine::CircleShape>())
				continue;
			circles.push_back(engine::Harness::Pos(*child));
			radii.push_back(fixture::BattleScene::AreaRadius);
			layers.push_back(child->Layer());
			circles.push_back(engine::Harness::Pos(*child));
			radii.push_back(fixture::BattleScene::ContactRadius);
			layers.push_back(BattleLayer::Contact);
		}
	}

	void Frame()
	{
		scene.harness.Step();
		// The field's ends meet, so no soldier reaches its target.
		for(engine::GameObject *soldier : soldiers)
		{
			Vec3 p = soldier->Position();
			float x = Wrap(p.x, half);
			if(x != p.x)
				soldier->SetPosition({x, p.y, p.z});
		}
	}
};

// --- The reference: plain arrays, a uniform grid, an enter-pair diff ----------

struct Reference {
	struct Circle {
		float x, y, r;
		std::uint32_t meets, bit, id;
	};

	std::vector<Marcher> soldiers;
	std::vector<float> heading;
	std::vector<Circle> large;
	float half = 0.f;
	double accumulator = 0.;
	std::uint32_t meets[32] = {};
	float cell = 2.f * fixture::BattleScene::SoldierRadius;
	std::vector<std::uint32_t> cellStart, cellOf;
	std::vector<Circle> packed;
	std::vector<std::uint64_t> current, previous;
	std::uint64_t enters = 0;
	int cols = 0, rows = 0;
	float minX = 0.f, minY = 0.f;

	/// framesBefore: frames the game world ran before the soldiers came,
	/// so both take their fixed steps on the same frames.
	Reference(const Layout &layout, const GameSide &game, std::uint64_t framesBefore)
		: soldiers(layout.soldiers), half(layout.half)
	{
		for(std::uint64_t i = 0; i < framesBefore; ++i)
		{
			accumulator += FrameTime;
			while(accumulator + 1e-6 >= FixedTime)
				accumulator -= FixedTime;
		}
		auto meet = [&](int a, int b) {
			meets[a] |= 1u << b;
			meets[b] |= 1u << a;
		};
		meet(BattleLayer::Soldier, BattleLayer::Soldier);
		meet(BattleLayer::Soldier, BattleLayer::Contact);
		for(int area : {BattleLayer::Opponent, BattleLayer::Player, BattleLayer::Neutral})
			meet(area, BattleLayer::Contact);
		heading.resize(soldiers.size());
		const auto first = static_cast<std::uint32_t>(soldiers.size());
		for(std::size_t i = 0; i < game.circles.size(); ++i)
		{
			const int layer = game.layers[i];
			large.push_back({game.circles[i].x, game.circles[i].y, game.radii[i], meets[layer], 1u << layer,
				first + static_cast<std::uint32_t>(i)});
		}
	}

	static std::uint64_t Key(std::uint32_t a, std::uint32_t b)
	{
		return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
	}

	void Test(const Circle &a, const Circle &b)
	{
		const float dx = a.x - b.x, dy = a.y - b.y, sum = a.r + b.r;
		if(dx * dx + dy * dy < sum * sum && (a.meets & b.bit))
			current.push_back(Key(a.id, b.id));
	}

	void Frame()
	{
		accumulator += FrameTime;
		while(accumulator + 1e-6 >= FixedTime)
		{
			accumulator -= FixedTime;
			FixedStep();
		}
		for(std::size_t i = 0; i < soldiers.size(); ++i)
		{
			Marcher &m = soldiers[i];
			m.x += m.dx * (FrameTime * Speed);
			heading[i] = -std::atan2(m.tx - m.x, m.ty - m.y) * 57.29578f;
		}
		for(Marcher &m : soldiers)
			m.x = Wrap(m.x, half);
	}

	void FixedStep()
	{
		const std::uint32_t soldierBit = 1u << BattleLayer::Soldier;
		const std::uint32_t soldierMeets = meets[BattleLayer::Soldier];
		minX = minY = 1e30f;
		float maxX = -1e30f, maxY = -1e30f;
		for(const Marcher &m : soldiers)
		{
			minX = std::min(minX, m.x);
			maxX = std::max(maxX, m.x);
			minY = std::min(minY, m.y);
			maxY = std::max(maxY, m.y);
		}
		cols = static_cast<int>((maxX - minX) / cell) + 1;
		rows = static_cast<int>((maxY - minY) / cell) + 1;
		const std::size_t cells = static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows);
		cellStart.assign(cells + 1, 0);
		cellOf.resize(soldiers.size());
		for(std::size_t k = 0; k < soldiers.size(); ++k)
		{
			const int cx = std::min(static_cast<int>((soldiers[k].x - minX) / cell), cols - 1);
			const int cy = std::min(static_cast<int>((soldiers[k].y - minY) / cell), rows - 1);
			cellOf[k] = static_cast<std::uint32_t>(cy * cols + cx);
			++cellStart[cellOf[k] + 1];
		}
		for(std::size_t c = 0; c < cells; ++c)
			cellStart[c + 1] += cellStart[c];
		packed.resize(soldiers.size());
		for(std::size_t k = 0; k < soldiers.size(); ++k)
			packed[cellStart[cellOf[k]]++] = {soldiers[k].x, soldiers[k].y, fixture::BattleScene::SoldierRadius,
				soldierMeets, soldierBit, static_cast<std::uint32_t>(k)};
		for(std::size_t c = cells; c > 0; --c)
			cellStart[c] = cellStart[c - 1];
		cellStart[0] = 0;

		current.clear();
		// Each cell against itself, its right neighbour and the three below.
		for(int cy = 0; cy < rows; ++cy)
			for(int cx = 0; cx < cols; ++cx)
			{
				const auto c = static_cast<std::uint32_t>(cy * cols + cx);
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
					const Circle a = packed[i];
					for(std::uint32_t j = i + 1; j < sideEnd; ++j)
						Test(a, packed[j]);
					for(std::uint32_t j = belowBegin; j < belowEnd; ++j)
						Test(a, packed[j]);
				}
			}
		for(std::size_t a = 0; a < large.size(); ++a)
		{
			const Circle &circle = large[a];
			for(std::size_t b = a + 1; b < large.size(); ++b)
				Test(circle, large[b]);
			if(!(circle.meets & soldierBit))
				continue;
			const float reach = circle.r + fixture::BattleScene::SoldierRadius;
			const int x0 = std::max(static_cast<int>(std::floor((circle.x - reach - minX) / cell)), 0);
			const int x1 = std::min(static_cast<int>(std::floor((circle.x + reach - minX) / cell)), cols - 1);
			const int y0 = std::max(static_cast<int>(std::floor((circle.y - reach - minY) / cell)), 0);
			const int y1 = std::min(static_cast<int>(std::floor((circle.y + reach - minY) / cell)), rows - 1);
			for(int cy = y0; cy <= y1; ++cy)
				for(std::uint32_t j = cellStart[static_cast<std::uint32_t>(cy * cols + x0)];
					j < cellStart[static_cast<std::uint32_t>(cy * cols + x1) + 1]; ++j)
					Test(circle, packed[j]);
		}
		std::sort(current.begin(), current.end());
		std::size_t p = 0;
		for(std::uint64_t key : current)
		{
			while(p < previous.size() && previous[p] < key)
				++p;
			if(p == previous.size() || previous[p] != key)
				++enters;
		}
		previous.swap(current);
	}
};

// --- The benchmark ----------------------------------------------------------------

void MatchFrame(benchmark::State &state)
{
	// The scene lacks the menus and the world map the flow controller asks
	// for at its start; that is logged as an error and is not what is timed.
	const spdlog::level::level_enum logLevel = engine::Log().level();
	engine::Log().set_level(spdlog::level::off);
	const Layout layout = MakeLayout(static_cast<int>(state.range(0)));
	auto game = std::make_unique<GameSide>(layout);
	Reference reference(layout, *game, game->framesBefore);
	// Warm up: the start steps have run and every buffer has its size.
	for(int i = 0; i < 60; ++i)
	{
		game->Frame();
		reference.Frame();
	}

	using Clock = std::chrono::steady_clock;
	Clock::duration gameTime{}, referenceTime{};
	std::int64_t frames = 0;
	for(auto _ : state)
	{
		const auto t0 = Clock::now();
		game->Frame();
		const auto t1 = Clock::now();
		reference.Frame();
		const auto t2 = Clock::now();
		gameTime += t1 - t0;
		referenceTime += t2 - t1;
		++frames;
	}
	const std::size_t marching = game->scene.Marching(0) + game->scene.Marching(1) + game->scene.Marching(2);
	const std::size_t pairs = game->scene.harness.GetPhysics().PairCount();
	engine::Log().set_level(logLevel);
	// Identical positions and rules: the same pairs, and nobody lost, or the
	// run measured something else.
	if(marching != layout.soldiers.size() || pairs != reference.previous.size())
	{
		state.SkipWithError("the game and the reference disagree on the soldiers or their pairs");
		return;
	}
	auto perFrame = [frames](Clock::duration total) {
		return std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(frames);
	};
	const double gameMs = perFrame(gameTime);
	const double referenceMs = perFrame(referenceTime);
	state.counters["game_ms"] = gameMs;
	state.counters["reference_ms"] = referenceMs;
	state.counters["ratio"] = gameMs / referenceMs;
	state.counters["soldiers"] = static_cast<double>(marching);
	state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(MatchFrame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
