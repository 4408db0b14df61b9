// The whole game scene: loading it from the files, and the reload the game
// does after every result (the parsed files stay cached in the loader, so a
// reload is the teardown, the build of every object and the wake). The goal
// for a reload is under 20 ms in a release build. The parse and the first
// frame after a reload are measured apart, to show where the time goes.
#include "bench/HeapCount.h"
#include "engine/backends/headless/Harness.h"
#include "engine/content/ContentLoader.h"
#include "game/framework/RegisterGame.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::filesystem::path Content()
{
	return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

std::size_t CountObjects(const engine::World &world)
{
	std::size_t count = 0;
	auto walk = [&](auto &self, const engine::GameObject &object) -> void {
		++count;
		for(const auto &child : object.Children())
			self(self, *child);
	};
	for(const auto &root : world.Roots())
		walk(walk, *root);
	return count;
}

// Reading and parsing every content file (what a cold start adds to a reload).
void ParseGameContent(benchmark::State &state)
{
	std::vector<std::string> files;
	for(const auto &entry : std::filesystem::recursive_directory_iterator(Content()))
		if(entry.path().extension() == ".json")
			files.push_back(std::filesystem::relative(entry.path(), Content()).generic_string());
	for(auto _ : state)
	{
		engine::ContentLoader loader(Content());
		for(const std::string &file : files)
			benchmark::DoNotOptimize(&loader.File(file));
	}
	state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(ParseGameContent)->Unit(benchmark::kMillisecond);

// A cold start: files read and parsed, every object built and woken.
void LoadGameScene(benchmark::State &state)
{
	RegisterGameClasses();
	std::size_t objects = 0;
	for(auto _ : state)
	{
		engine::Harness harness;
		engine::ContentLoader loader(Content());
		harness.GetWorld().LoadScene(loader.Scene("scene.json"));
		objects = CountObjects(harness.GetWorld());
		state.PauseTiming();
		harness.GetWorld().LoadScene([](engine::World &) {});
		state.ResumeTiming();
	}
	state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(LoadGameScene)->Unit(benchmark::kMillisecond);

// What every result costs: the old scene torn down, the new one built from
// the cached files and woken.
void ReloadGameScene(benchmark::State &state)
{
	RegisterGameClasses();
	engine::Harness harness;
	engine::ContentLoader loader(Content());
	harness.GetWorld().LoadScene(loader.Scene("scene.json"));
	harness.Step();
	const std::uint64_t before = bench::HeapAllocations();
	for(auto _ : state)
		harness.GetWorld().ReloadScene();
	const auto reloads = static_cast<double>(state.iterations());
	state.counters["objects"] = static_cast<double>(CountObjects(harness.GetWorld()));
	state.counters["allocs_per_reload"] = static_cast<double>(bench::HeapAllocations() - before) / reloads;
}
BENCHMARK(ReloadGameScene)->Unit(benchmark::kMillisecond);

// The frame after a reload: every start of the menu and the current level.
void FirstFrameAfterReload(benchmark::State &state)
{
	RegisterGameClasses();
	engine::Harness harness;
	engine::ContentLoader loader(Content());
	harness.GetWorld().LoadScene(loader.Scene("scene.json"));
	harness.Step();
	for(auto _ : state)
	{
		state.PauseTiming();
		harness.GetWorld().ReloadScene();
		state.ResumeTiming();
		harness.Step();
	}
}
BENCHMARK(FirstFrameAfterReload)->Unit(benchmark::kMillisecond);

} // namespace
