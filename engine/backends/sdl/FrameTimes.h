#pragma once
// LIMITATIONS: keeps the first MostFrames frames; later ones count only in
// the number of frames and the slowest.
// DEPENDENCIES: none (the peak memory reads /proc on Linux).
//
// The window's own record of how long each frame took to make (events,
// step, drawing and presenting, not the wait for the next refresh), so a
// run under Xvfb can say whether it kept to the frame budget. The window
// logs the summary when it closes:
//
//   window frames: 3600, first 212.4 ms; after it median 6.1 ms, p95 9.8 ms,
//   slowest 31.0 ms (frame 87); peak resident 96.3 MB

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class FrameTimes {
public:
	static constexpr std::size_t MostFrames = 1 << 17;

	struct Summary {
		std::size_t frames = 0;
		double firstMs = 0.;
		/// Over the frames after the first; 0 with none.
		double medianMs = 0.;
		double p95Ms = 0.;
		double slowestMs = 0.;
		/// 0 for the first frame.
		std::size_t slowestFrame = 0;
	};

	void Add(double milliseconds);
	Summary Summarise() const;
	std::size_t Count() const { return count; }

	/// The process's peak resident memory in MB (VmHWM); 0 where it cannot
	/// be read.
	static double PeakResidentMb();
	/// The sample at that share by nearest rank, so it is one that happened;
	/// 0 with none.
	static double Rank(std::vector<double> samples, double share);
	static std::string Describe(const Summary &summary, double peakMb);

private:
	std::vector<double> times;
	std::size_t count = 0;
	double slowestLater = 0.;
	std::size_t slowestLaterFrame = 0;
};

} // namespace engine
