/*
 * Collects frame durations and condenses them into one printable line. Add stores samples up to a
 * cap but tracks the slowest apart from them, and Summarise keeps the first frame out of the
 * ranked figures.
 */
#include "engine/backends/sdl/FrameTimes.h"
#include "engine/core/ProcessMemory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

void FrameTimes::Add(double milliseconds)
{
	// count is still this frame's zero-based index, so the first frame can never be the slowest.
	if(count > 0 && milliseconds > slowestLater)
	{
		slowestLater = milliseconds;
		slowestLaterFrame = count;
	}
	if(times.size() < MostFrames)
		times.push_back(milliseconds);
	++count;
}

FrameTimes::Summary FrameTimes::Summarise() const
{
	Summary summary;
	summary.frames = count;
	if(times.empty())
		return summary;
	summary.firstMs = times.front();
	if(times.size() < 2)
		return summary;
	const std::vector<double> later(times.begin() + 1, times.end());
	summary.medianMs = Rank(later, .5);
	summary.p95Ms = Rank(later, .95);
	summary.slowestMs = slowestLater;
	summary.slowestFrame = slowestLaterFrame;
	return summary;
}

double FrameTimes::Rank(std::vector<double> samples, double share)
{
	if(samples.empty())
		return 0.;
	std::sort(samples.begin(), samples.end());
	// The rank counts from one: 10 samples at .95 give ceil(9.5) = 10, hence index 9. The clamp
	// lets a share of 0 pick the smallest sample.
	const auto at = static_cast<std::size_t>(std::ceil(share * static_cast<double>(samples.size())));
	return samples[std::clamp<std::size_t>(at, 1, samples.size()) - 1];
}

double FrameTimes::PeakResidentMb()
{
	return static_cast<double>(engine::ProcessMemory().peakKb) / 1024.;
}

std::string FrameTimes::Describe(const Summary &summary, double peakMb)
{
	char text[256];
	std::snprintf(text, sizeof(text),
		"window frames: %zu, first %.1f ms; after it median %.1f ms, p95 %.1f ms, slowest %.1f ms (frame %zu); "
		"peak resident %.1f MB",
		summary.frames, summary.firstMs, summary.medianMs, summary.p95Ms, summary.slowestMs, summary.slowestFrame,
		peakMb);
	return text;
}

} // namespace engine
