// The view inside windows of any shape, and pointer positions mapped into it.
#include "engine/backends/sdl/Letterbox.h"
#include "engine/core/Error.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct FitCase {
	Vec2 output;
	Vec2 origin;
	Vec2 size;
	int screenWidth;
	int screenHeight;
};

class LetterboxFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFit, CentresTheLargestPortraitView)
{
	const FitCase &c = GetParam();
	Letterbox box = Letterbox::Fit(c.output);
	EXPECT_NEAR(box.origin.x, c.origin.x, 1e-3f);
	EXPECT_NEAR(box.origin.y, c.origin.y, 1e-3f);
	EXPECT_NEAR(box.size.x, c.size.x, 1e-3f);
	EXPECT_NEAR(box.size.y, c.size.y, 1e-3f);
	EXPECT_EQ(box.screen.width, c.screenWidth);
	EXPECT_EQ(box.screen.height, c.screenHeight);
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxFit, ::testing::Values(
	// The default window is exactly 9:16: no bars.
	FitCase{{540.f, 960.f}, {0.f, 0.f}, {540.f, 960.f}, 540, 960},
	// Square: bars left and right, the view half a pixel off whole.
	FitCase{{1000.f, 1000.f}, {218.75f, 0.f}, {562.5f, 1000.f}, 563, 1000},
	// Landscape desktop.
	FitCase{{1920.f, 1080.f}, {656.25f, 0.f}, {607.5f, 1080.f}, 608, 1080},
	// Taller than 9:16 (a modern phone): bars above and below.
	FitCase{{1080.f, 2400.f}, {0.f, 240.f}, {1080.f, 1920.f}, 1080, 1920},
	// High-DPI drawable of the default window.
	FitCase{{1080.f, 1920.f}, {0.f, 0.f}, {1080.f, 1920.f}, 1080, 1920}));

TEST(Letterbox, RefusesOutputsWithoutArea)
{
	for(Vec2 output : {Vec2{0.f, 960.f}, Vec2{540.f, 0.f}, Vec2{-5.f, 10.f}, Vec2{NAN, 10.f}})
	{
		SCOPED_TRACE(std::to_string(output.x) + "x" + std::to_string(output.y));
		try
		{
			Letterbox::Fit(output);
			ADD_FAILURE() << "no error";
		}
		catch(const GameError &error)
		{
			EXPECT_NE(std::string(error.what()).find("has no area"), std::string::npos) << error.what();
		}
	}
}

struct PointerCase {
	const char *what;
	Vec2 output;
	Vec2 view;
	bool inView;
};

class LetterboxPointer : public ::testing::TestWithParam<PointerCase> {};

// A 1000 x 1000 window: the view is 562.5 x 1000 from x = 218.75, and the
// game's screen 563 x 1000.
TEST_P(LetterboxPointer, MapsOutputToViewAndBack)
{
	const PointerCase &c = GetParam();
	Letterbox box = Letterbox::Fit({1000.f, 1000.f});
	Vec2 view = box.ToView(c.output);
	EXPECT_NEAR(view.x, c.view.x, 1e-2f);
	EXPECT_NEAR(view.y, c.view.y, 1e-2f);
	EXPECT_EQ(box.InView(view), c.inView);
	Vec2 back = box.ToOutput(view);
	EXPECT_NEAR(back.x, c.output.x, 1e-2f);
	EXPECT_NEAR(back.y, c.output.y, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(SquareWindow, LetterboxPointer, ::testing::Values(
	PointerCase{"top-left of the view", {218.75f, 0.f}, {0.f, 0.f}, true},
	PointerCase{"centre", {500.f, 500.f}, {281.5f, 500.f}, true},
	PointerCase{"bottom-right corner, just outside", {781.25f, 1000.f}, {563.f, 1000.f}, false},
	PointerCase{"left bar", {100.f, 300.f}, {-118.86f, 300.f}, false},
	PointerCase{"right bar", {900.f, 300.f}, {681.86f, 300.f}, false}),
	[](const auto &test) {
		std::string name = test.param.what;
		for(char &c : name)
			if(!std::isalnum(static_cast<unsigned char>(c)))
				c = '_';
		return name;
	});

TEST(Letterbox, ClampsBarPointsToTheNearestEdge)
{
	Letterbox box = Letterbox::Fit({1000.f, 1000.f});
	Vec2 left = box.ClampToView(box.ToView({100.f, 300.f}));
	Vec2 right = box.ClampToView(box.ToView({900.f, 1200.f}));
	EXPECT_FLOAT_EQ(left.x, 0.f);
	EXPECT_FLOAT_EQ(left.y, 300.f);
	EXPECT_FLOAT_EQ(right.x, 563.f);
	EXPECT_FLOAT_EQ(right.y, 1000.f);
}

} // namespace
