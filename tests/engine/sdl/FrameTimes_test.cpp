// The window's frame record: the first frame (the window's opening) is kept
// apart, so the figures after it say whether play keeps to its budget.
#include "engine/backends/sdl/FrameTimes.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(FrameTimes, FirstFrameIsApartAndTheRestAreRankedFramesThatHappened)
{
	FrameTimes frames;
	frames.Add(400.);
	// 1 to 20 ms, the 13th frame the slowest after the first.
	for(int i = 1; i <= 20; ++i)
		frames.Add(i == 12 ? 20. : i == 20 ? 12. : static_cast<double>(i));
	FrameTimes::Summary summary = frames.Summarise();
	EXPECT_EQ(summary.frames, 21u);
	EXPECT_DOUBLE_EQ(summary.firstMs, 400.);
	EXPECT_DOUBLE_EQ(summary.medianMs, 10.);
	EXPECT_DOUBLE_EQ(summary.p95Ms, 19.);
	EXPECT_DOUBLE_EQ(summary.slowestMs, 20.);
	EXPECT_EQ(summary.slowestFrame, 12u);
	EXPECT_NE(FrameTimes::Describe(summary, 80.).find("first 400.0 ms; after it median 10.0 ms, p95 19.0 ms, slowest "
		"20.0 ms (frame 12); peak resident 80.0 MB"), std::string::npos);
}

TEST(FrameTimes, AWindowClosedAtOnceHasOnlyItsFirstFrame)
{
	FrameTimes frames;
	EXPECT_EQ(frames.Summarise().frames, 0u);
	frames.Add(250.);
	FrameTimes::Summary summary = frames.Summarise();
	EXPECT_DOUBLE_EQ(summary.firstMs, 250.);
	EXPECT_DOUBLE_EQ(summary.p95Ms, 0.);
	EXPECT_DOUBLE_EQ(summary.slowestMs, 0.);
}
