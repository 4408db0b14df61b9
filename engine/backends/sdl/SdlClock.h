#pragma once
// SDL's performance counter read as milliseconds, for frame records and the
// cost lines of the drawing's debug log.

#include <SDL.h>

#include <cstdint>

namespace engine {

inline double SdlMsBetween(std::uint64_t start, std::uint64_t end)
{
	return static_cast<double>(end - start) * 1000. / static_cast<double>(SDL_GetPerformanceFrequency());
}

inline double SdlMsSince(std::uint64_t start)
{
	return SdlMsBetween(start, SDL_GetPerformanceCounter());
}

} // namespace engine
