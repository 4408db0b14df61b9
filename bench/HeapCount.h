#pragma once
// Heap allocations made by this process so far: the benchmarks replace the
// global operator new to count them, so a benchmark can show that a warm
// frame allocates nothing.

#include <cstdint>

namespace bench {

std::uint64_t HeapAllocations();

} // namespace bench
