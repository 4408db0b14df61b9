// What the profile costs a frame: a committed SQLite write (WAL, synchronous
// NORMAL, one transaction per write), a read served from the cache, and the
// JSON round trip of an int list.

#include "bench/TempProfile.h"
#include "engine/platform/store/IntList.h"
#include "engine/platform/store/MemoryStore.h"
#include "engine/platform/store/SqliteStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

namespace {

using bench::TempProfile;

void SqliteSetInt(benchmark::State &state)
{
	TempProfile profile;
	if(!profile.Usable())
		return state.SkipWithError("no temporary folder");
	engine::SqliteStore store(profile.Path());
	if(!store.IsPersistent())
		return state.SkipWithError(store.Problem().c_str());
	int value = 0;
	for(auto _ : state)
		store.SetInt("coins", ++value);
}
BENCHMARK(SqliteSetInt);

void SqliteGetInt(benchmark::State &state)
{
	TempProfile profile;
	if(!profile.Usable())
		return state.SkipWithError("no temporary folder");
	engine::SqliteStore store(profile.Path());
	// A profile of realistic size, so the look-up is not into a one-entry map.
	for(int i = 0; i < 200; ++i)
		store.SetInt("key " + std::to_string(i), i);
	const std::string key = "key 100";
	for(auto _ : state)
		benchmark::DoNotOptimize(store.GetInt(key));
}
BENCHMARK(SqliteGetInt);

std::vector<int> ListOf(benchmark::State &state)
{
	std::vector<int> list(static_cast<size_t>(state.range(0)));
	std::iota(list.begin(), list.end(), 0);
	return list;
}

void ReadIntListFromMemory(benchmark::State &state)
{
	engine::MemoryStore store;
	engine::WriteIntList(store, "levels", ListOf(state));
	for(auto _ : state)
		benchmark::DoNotOptimize(engine::ReadIntList(store, "levels", {}));
}
BENCHMARK(ReadIntListFromMemory)->Arg(0)->Arg(16)->Arg(256);

void WriteIntListToMemory(benchmark::State &state)
{
	engine::MemoryStore store;
	const std::vector<int> list = ListOf(state);
	for(auto _ : state)
		engine::WriteIntList(store, "levels", list);
}
BENCHMARK(WriteIntListToMemory)->Arg(0)->Arg(16)->Arg(256);

} // namespace
