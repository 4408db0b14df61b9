// The canvas: its scale to the screen, canvas units to pixels and back, and
// world points seen through the camera.
#include "RenderFixture.h"

#include "engine/render/Camera.h"

#include <gmock/gmock.h>

using namespace engine;
using render_test::ExpectNear;
using render_test::RenderWorld;
using ::testing::HasSubstr;

namespace {

// Match 0 follows the width and 1 the height. For 1080 x 2400 at 0.5, the ratios are 1 and 1.25,
// whose logarithms are 0 and 0.3219; half of their sum is 0.161, and 2^0.161 = 1.118. For 1920 x
// 1080 at 0.5, the ratios 16/9 and 9/16 cancel out to 1.
struct ScaleCase {
	Vec2 screen;
	float match;
	float scale;
};

// Reference 1080 x 1920; expected values from 2^lerp(log2 w/rw, log2 h/rh, m).
const ScaleCase scaleCases[] = {
	{{1080.f, 1920.f}, .5f, 1.f},
	{{540.f, 960.f}, .5f, .5f},
	{{1440.f, 2560.f}, .5f, 1.333333f},
	{{1080.f, 2400.f}, 0.f, 1.f},
	{{1080.f, 2400.f}, 1.f, 1.25f},
	{{1080.f, 2400.f}, .5f, 1.118034f},
	{{1920.f, 1080.f}, 0.f, 1.777778f},
	{{1920.f, 1080.f}, 1.f, .5625f},
	{{1920.f, 1080.f}, .5f, 1.f},
	{{720.f, 1600.f}, .25f, .704914f},
};

TEST(CanvasScale, FollowsTheMatchBetweenWidthAndHeight)
{
	for(const ScaleCase &test : scaleCases)
	{
		SCOPED_TRACE(std::to_string(test.screen.x) + "x" + std::to_string(test.screen.y) + " match "
			+ std::to_string(test.match));
		EXPECT_NEAR(Canvas::ScaleFactorFor(test.screen, {1080.f, 1920.f}, test.match), test.scale, 1e-5f);
	}
}

TEST(CanvasScale, RefusesSizesAndMatchesThatMeanNothing)
{
	EXPECT_THROW(Canvas::ScaleFactorFor({0.f, 1920.f}, {1080.f, 1920.f}, .5f), GameError);
	EXPECT_THROW(Canvas::ScaleFactorFor({1080.f, 1920.f}, {1080.f, -1.f}, .5f), GameError);
	EXPECT_THROW(Canvas::ScaleFactorFor({1080.f, 1920.f}, {1080.f, 1920.f}, 1.5f), GameError);
	// NaN makes every ordered comparison false, so a plain test for "below 0 or above 1" would let
	// it through.
	EXPECT_THROW(Canvas::ScaleFactorFor({1080.f, 1920.f}, {1080.f, 1920.f}, std::nanf("")), GameError);
}

TEST_F(RenderWorld, CanvasCoversTheScreenInCanvasUnits)
{
	Canvas &canvas = MakeCanvas().Get<Canvas>();
	// The screen changes after the canvas is made, so the size has to come from the current
	// screen: 1080 / 1.118034 = 965.981 and 2400 / 1.118034 = 2146.625.
	screen = {1080, 2400};
	ExpectNear(canvas.Size(), {965.981f, 2146.625f});
	screen = {540, 960};
	EXPECT_FLOAT_EQ(canvas.ScaleFactor(), .5f);
	ExpectNear(canvas.Size(), {1080.f, 1920.f});
}

TEST_F(RenderWorld, CanvasPointsMapToPixelsWithYFlipped)
{
	Canvas &canvas = MakeCanvas().Get<Canvas>();
	screen = {540, 960};
	// The canvas starts at the bottom-left and pixels at the top-left. At scale 0.5, canvas point
	// (200, 300) lies 100 pixels across and 150 up, which is 960 - 150 = 810 down.
	struct {
		Vec2 canvas;
		Vec2 pixels;
	} points[] = {{{0.f, 0.f}, {0.f, 960.f}}, {{1080.f, 1920.f}, {540.f, 0.f}}, {{200.f, 300.f}, {100.f, 810.f}}};
	for(const auto &point : points)
	{
		ExpectNear(canvas.CanvasToScreen(point.canvas), point.pixels);
		ExpectNear(canvas.ScreenToCanvas(point.pixels), point.canvas);
	}
	// Flipping y swaps the edges: canvas y 300 becomes 810 and 500 becomes 710. The result's
	// minimum must therefore come from the rectangle's top edge.
	Rect pixels = canvas.CanvasToScreen(Rect{{200.f, 300.f}, {400.f, 500.f}});
	render_test::ExpectNear(pixels, Rect{{100.f, 710.f}, {200.f, 810.f}});
}

TEST_F(RenderWorld, WorldPointsLandOnTheCanvasThroughTheCamera)
{
	Canvas &canvas = MakeCanvas().Get<Canvas>();
	Camera &camera = world.CreateObject("Main Camera").AddComponent<Camera>();
	ExpectNear(canvas.WorldToCanvas(camera, {0.f, 0.f, 3.f}), {540.f, 960.f});
	ExpectNear(canvas.WorldToCanvas(camera, {2.8125f, 5.f}), {1080.f, 1920.f});
	// A smaller screen: 96 pixels per unit, canvas scale 0.5.
	screen = {540, 960};
	camera.Owner().SetPosition({-1.f, 0.f, 0.f});
	// The point is one unit right of the camera and one above it, so pixel (270 + 96, 480 - 96) =
	// (366, 384). Counted from the bottom that is 576 up, and dividing by 0.5 gives (732, 1152).
	ExpectNear(canvas.WorldToCanvas(camera, {0.f, 1.f}), {732.f, 1152.f});
}

TEST_F(RenderWorld, BadCanvasSettingsNameTheCanvas)
{
	Canvas &canvas = MakeCanvas("Hud").Get<Canvas>();
	// ScaleFactorFor is given no canvas, so the name in the message has to be supplied by the
	// canvas's own methods.
	canvas.referenceSize = {1080.f, 0.f};
	try
	{
		canvas.ScaleFactor();
		FAIL() << "a zero reference height was accepted";
	}
	catch(const GameError &error)
	{
		EXPECT_THAT(error.what(), HasSubstr("Hud"));
		EXPECT_THAT(error.what(), HasSubstr("referenceSize"));
	}
	// The reference size is restored first, so the next error can come from the match alone.
	canvas.referenceSize = {1080.f, 1920.f};
	canvas.match = -.25f;
	try
	{
		canvas.Size();
		FAIL() << "a negative match was accepted";
	}
	catch(const GameError &error)
	{
		EXPECT_THAT(error.what(), HasSubstr("Hud"));
		EXPECT_THAT(error.what(), HasSubstr("match"));
	}
}

TEST_F(RenderWorld, TheTopmostCanvasOwnsTheTree)
{
	GameObject &outer = MakeCanvas("Outer");
	GameObject &inner = world.CreateObject("Inner", &outer);
	inner.AddComponent<Canvas>();
	GameObject &leaf = world.CreateObject("Leaf", &inner);
	// The search must not stop at Inner, the nearest canvas above the leaf, but go on to the
	// outermost one.
	EXPECT_EQ(Canvas::Of(leaf), outer.TryGet<Canvas>());
	EXPECT_EQ(Canvas::Of(outer), outer.TryGet<Canvas>());
	EXPECT_EQ(Canvas::Of(world.CreateObject("Loose")), nullptr);
}

} // namespace
