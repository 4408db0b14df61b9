#pragma once
// Seeded uniform random numbers, identical on every platform: a PCG32
// generator with its own range mapping (the standard distributions differ
// between library implementations, which would break replays).

#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

class Random {
public:
	explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }

	void Seed(std::uint64_t seed);
	std::uint32_t Next();
	/// Uniform in [minInclusive, maxExclusive); minInclusive when the range
	/// is empty.
	int Range(int minInclusive, int maxExclusive);
	/// Uniform in [minInclusive, maxInclusive].
	float Range(float minInclusive, float maxInclusive);
	/// Uniform in [0, 1].
	float Value();
	/// Uniform inside the unit sphere.
	Vec3 InsideUnitSphere();
	Vec2 InsideUnitCircle();

private:
	std::uint64_t state = 0;
	std::uint64_t increment = 0;
};

} // namespace engine
