/*
 * Draws come from Next, which steps a 64-bit state and scrambles the old value into 32 bits; the
 * other methods map that output to ranges and shapes. The same seed and the same calls in the same
 * order repeat the sequence. Rejection loops can use several draws in one call.
 */
#include "engine/core/Random.h"

namespace engine {

void Random::Seed(std::uint64_t seed)
{
	state = 0;
	increment = (seed << 1u) | 1u;
	Next();
	state += seed;
	Next();
}

std::uint32_t Random::Next()
{
	std::uint64_t old = state;
	state = old * 6364136223846793005ULL + increment;
	auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
	auto rot = static_cast<std::uint32_t>(old >> 59u);
	return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive)
{
	if(maxExclusive <= minInclusive)
		return minInclusive;
	auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
	// Lemire's method with rejection: exact uniformity for any span.
	std::uint64_t product = static_cast<std::uint64_t>(Next()) * span;
	auto low = static_cast<std::uint32_t>(product);
	if(low < span)
	{
		// From 5 to 11 the span is 6 and the threshold 2^32 mod 6 = 4: a draw of 0x80000000 leaves
		// low at 0 and is redrawn, while 0xC0000000 gives a high word of 4 and returns 9.
		std::uint32_t threshold = (0u - span) % span;
		while(low < threshold)
		{
			product = static_cast<std::uint64_t>(Next()) * span;
			low = static_cast<std::uint32_t>(product);
		}
	}
	return static_cast<int>(minInclusive + static_cast<std::int64_t>(product >> 32u));
}

float Random::Value()
{
	// 24 bits fill a float's mantissa; dividing by 2^24 - 1 reaches 1.
	return static_cast<float>(Next() >> 8u) / 16777215.f;
}

float Random::Range(float minInclusive, float maxInclusive)
{
	return minInclusive + (maxInclusive - minInclusive) * Value();
}

Vec3 Random::InsideUnitSphere()
{
	while(true)
	{
		// Braces fix the order of the draws as x, y, z; function-call parentheses would not, and
		// replays could differ.
		Vec3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
		if(p.LengthSquared() <= 1.f)
			return p;
	}
}

Vec2 Random::InsideUnitCircle()
{
	while(true)
	{
		Vec2 p{Range(-1.f, 1.f), Range(-1.f, 1.f)};
		if(p.LengthSquared() <= 1.f)
			return p;
	}
}

} // namespace engine
