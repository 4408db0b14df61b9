#pragma once
// The engine's step and its bare reference, timed in turn in each iteration,
// so a busy moment of the machine weighs on both; the means per step become
// the counters engine_ms, reference_ms and ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace bench {

struct SideBySide {
	double engineMs = 0.;
	double referenceMs = 0.;
	std::int64_t steps = 0;
};

template<class EngineStep, class ReferenceStep>
SideBySide TimeSideBySide(benchmark::State &state, EngineStep &&engineStep, ReferenceStep &&referenceStep)
{
	using Clock = std::chrono::steady_clock;
	Clock::duration engineTime{}, referenceTime{};
	SideBySide times;
	for(auto _ : state)
	{
		const auto t0 = Clock::now();
		engineStep();
		const auto t1 = Clock::now();
		referenceStep();
		const auto t2 = Clock::now();
		engineTime += t1 - t0;
		referenceTime += t2 - t1;
		++times.steps;
	}
	const double steps = static_cast<double>(times.steps);
	times.engineMs = std::chrono::duration<double, std::milli>(engineTime).count() / steps;
	times.referenceMs = std::chrono::duration<double, std::milli>(referenceTime).count() / steps;
	return times;
}

inline void ReportSideBySide(benchmark::State &state, const SideBySide &times)
{
	state.counters["engine_ms"] = times.engineMs;
	state.counters["reference_ms"] = times.referenceMs;
	state.counters["ratio"] = times.engineMs / times.referenceMs;
}

} // namespace bench
