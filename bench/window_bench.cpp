// The desktop window as a player sees it. Needs a display: run it under
//   xvfb-run -s "-screen 0 540x960x24" env SDL_RENDER_DRIVER=software ...
// Without one each benchmark says so and is skipped.
//  - WindowMarch: the real content's heaviest level (bench/RealMatch.h) with
//    soldiers marching, stepped, drawn by an SdlWindow and presented, frame
//    after frame, without vsync. Each frame is timed here, from its events
//    to its present: the first, the median, the p95 and the slowest after
//    the first; the peak is this process's resident high-water mark.
//  - WindowProgram: the real binary in a window, a bot playing its first
//    match from the menu on a fresh profile, as a player starts it; the
//    window's own frame record, which it logs as it closes, gives the first
//    frame, the slowest after it (the start of the match, the level's art)
//    and the program's peak memory.
#include "bench/RealMatch.h"
#include "bench/TempProfile.h"
#include "engine/backends/sdl/FrameTimes.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

namespace {

std::filesystem::path Content()
{
	return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

bool HasDisplay(benchmark::State &state)
{
	if(std::getenv("DISPLAY"))
		return true;
	state.SkipWithError("no display (DISPLAY is not set): run under xvfb-run -s \"-screen 0 540x960x24\"");
	return false;
}

void BM_WindowMarch(benchmark::State &state)
{
	if(!HasDisplay(state))
		return;
	const spdlog::level::level_enum logLevel = Log().level();
	Log().set_level(spdlog::level::warn);
	{
		bench::RealMatch match;
		match.March(static_cast<int>(state.range(0)));
		SdlWindow::Settings settings;
		settings.width = 540;
		settings.height = 960;
		settings.vsync = false;
		settings.draw.content = Content();
		SdlWindow window(settings);
		World &world = match.harness.GetWorld();
		window.Attach(world);
		Input &input = match.harness.GetInput();
		// Where a frame's time goes: the game's step, sending the draw list
		// (SDL's software renderer only queues it) and presenting, which
		// draws the queue and copies it to the window.
		using Clock = std::chrono::steady_clock;
		FrameTimes frames;
		std::vector<double> stepMs, sendMs, presentMs;
		auto since = [](Clock::time_point from, Clock::time_point to) {
			return std::chrono::duration<double, std::milli>(to - from).count();
		};
		for(auto _ : state)
		{
			const auto t0 = Clock::now();
			window.PollEvents(world, input);
			window.UpdateView();
			const auto t1 = Clock::now();
			match.Frame();
			const auto t2 = Clock::now();
			window.Draw(world);
			const auto t3 = Clock::now();
			window.Present();
			const auto t4 = Clock::now();
			frames.Add(since(t0, t4));
			stepMs.push_back(since(t1, t2));
			sendMs.push_back(since(t2, t3));
			presentMs.push_back(since(t3, t4));
		}
		if(match.Marching() != static_cast<std::size_t>(state.range(0)))
			state.SkipWithError("soldiers were lost on the march: the run is void");
		const FrameTimes::Summary summary = frames.Summarise();
		state.counters["first_ms"] = summary.firstMs;
		state.counters["median_ms"] = summary.medianMs;
		state.counters["p95_ms"] = summary.p95Ms;
		state.counters["slowest_ms"] = summary.slowestMs;
		// Counted from 0, the first frame.
		state.counters["slowest_frame"] = static_cast<double>(summary.slowestFrame);
		state.counters["step_ms"] = FrameTimes::Rank(stepMs, .5);
		state.counters["send_ms"] = FrameTimes::Rank(sendMs, .5);
		state.counters["present_ms"] = FrameTimes::Rank(presentMs, .5);
		state.counters["marching"] = static_cast<double>(match.Marching());
		state.counters["draw_calls"] = window.LastFrame().drawCalls;
		state.counters["items"] = window.LastFrame().items;
	}
	state.counters["peak_mb"] = FrameTimes::PeakResidentMb();
	Log().set_level(logLevel);
}

void BM_WindowProgram(benchmark::State &state)
{
	if(!HasDisplay(state))
		return;
	// window frames: N, first F ms; after it median M ms, p95 P ms, slowest S ms (frame K); peak resident R MB
	const std::regex summary(R"(window frames: (\d+), first ([0-9.]+) ms; after it median ([0-9.]+) ms, )"
							 R"(p95 ([0-9.]+) ms, slowest ([0-9.]+) ms \(frame (\d+)\); peak resident ([0-9.]+) MB)");
	std::vector<double> first, median, p95, slowest, slowestFrame, peak;
	for(auto _ : state)
	{
		bench::TempProfile profile;
		if(!profile.Usable())
		{
			state.SkipWithError("no temporary folder");
			return;
		}
		const std::string command = std::string("'" MARCH_PROGRAM "' --autoplay 1 --seed 1 --log-level info --profile '")
			+ profile.Path().string() + "' 2>&1";
		std::unique_ptr<FILE, int (*)(FILE *)> child(popen(command.c_str(), "r"), pclose);
		if(!child)
		{
			state.SkipWithError("cannot start " MARCH_PROGRAM);
			return;
		}
		std::string output;
		std::array<char, 4096> buffer;
		while(std::fgets(buffer.data(), static_cast<int>(buffer.size()), child.get()))
			output += buffer.data();
		const int status = pclose(child.release());
		std::smatch found;
		if(!std::regex_search(output, found, summary))
		{
			state.SkipWithError(("the program logged no frame summary (exit status " + std::to_string(status) + ")").c_str());
			return;
		}
		first.push_back(std::stod(found[2]));
		median.push_back(std::stod(found[3]));
		p95.push_back(std::stod(found[4]));
		slowest.push_back(std::stod(found[5]));
		slowestFrame.push_back(std::stod(found[6]));
		peak.push_back(std::stod(found[7]));
	}
	// Each figure's median over the runs.
	state.counters["first_ms"] = FrameTimes::Rank(first, .5);
	state.counters["median_ms"] = FrameTimes::Rank(median, .5);
	state.counters["p95_ms"] = FrameTimes::Rank(p95, .5);
	state.counters["slowest_ms"] = FrameTimes::Rank(slowest, .5);
	state.counters["slowest_ms_worst_run"] = FrameTimes::Rank(slowest, 1.);
	state.counters["slowest_frame"] = FrameTimes::Rank(slowestFrame, .5);
	state.counters["peak_mb"] = FrameTimes::Rank(peak, .5);
	state.counters["peak_mb_worst_run"] = FrameTimes::Rank(peak, 1.);
}

} // namespace

// 10 s of frames at 60 a second.
BENCHMARK(BM_WindowMarch)->Arg(2000)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowProgram)->Iterations(3)->Unit(benchmark::kMillisecond);
