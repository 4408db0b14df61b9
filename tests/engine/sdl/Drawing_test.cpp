// Drawing a world into the software renderer: each kind of item lands in
// the right pixels, in the right colour, and costs few draw calls.
#include "SdlTestSupport.h"

#include "engine/backends/sdl/SdlOffscreen.h"
#include "engine/backends/sdl/SdlSprites.h"
#include "engine/content/ArtFile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/render/UIRect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using sdl_test::Bytes;
using sdl_test::Near;

namespace {

// Builds small worlds, draws them into an offscreen target and reads single pixels back to compare
// with the expected colour. The shared fixture owns the content folder, world, target and camera.
// A test adds objects through its helpers, calls Draw, then samples by world point or by fraction
// of a UI rect. Counters of the last frame and captured log lines show what the picture cannot:
// how much work a frame took and whether a problem was named once. Draw must come before sampling
// or reading counters, since both describe the last frame drawn.
const Color Background{.1f, .2f, .3f, 1.f};
const Color Red{1.f, 0.f, 0.f, 1.f};
const Color Green{0.f, 1.f, 0.f, 1.f};
const Color Blue{0.f, 0.f, 1.f, 1.f};
const Color Yellow{1.f, 1.f, 0.f, 1.f};
const Color White{1.f, 1.f, 1.f, 1.f};

// A 540 x 960 target (no bars) over a camera 16 units tall: 60 pixels per
// unit, the world's origin at the centre.
class Drawing : public ::testing::Test {
protected:
	// The art is written before the target opens on the folder. Each file is 64 x 64 with a known
	// part covered, so a sample point shows which way up the art landed. The camera needs the
	// MainCamera tag as well as its component.
	Drawing()
	{
		content.Write("art/square.svg", sdl_test::SquareSvg(0, 0, 64, 64));
		content.Write("art/top_half.svg", sdl_test::SquareSvg(0, 0, 64, 32));
		content.Write("art/left_half.svg", sdl_test::SquareSvg(0, 0, 32, 64));
		Open(540, 960);
		GameObject &eye = world.CreateObject("Main Camera");
		eye.SetTag("MainCamera");
		camera = &eye.AddComponent<Camera>();
		camera->orthographicSize = 8.f;
		camera->backgroundColor = Background;
	}

	void Open(int width, int height, std::string font = {})
	{
		SdlDrawSettings settings;
		settings.content = content.Path();
		settings.font = std::move(font);
		// Also used by tests to swap the target in mid-test. The assignment destroys the old
		// target before Attach runs, so the world is last attached to the one that is alive. The
		// camera and objects already in the world stay.
		target = std::make_unique<SdlOffscreen>(width, height, settings);
		target->Attach(world);
	}

	// Position and size are in world units, so the default sprite is 60 x 60 pixels. The returned
	// reference lets a test set what the parameters leave out, such as sortingOrder or flipX,
	// before it draws.
	SpriteRenderer &Sprite(const std::string &art, Vec2 at, Color color, float degrees = 0.f, Vec2 size = {1.f, 1.f})
	{
		GameObject &object = world.CreateObject(art.empty() ? "Plain" : art);
		object.SetLocalPosition({at.x, at.y, 0.f});
		object.SetLocalRotation(degrees);
		auto &sprite = object.AddComponent<SpriteRenderer>();
		sprite.sprite = art;
		sprite.color = color;
		sprite.size = size;
		return sprite;
	}

	// Made on the first call, so tests without UI have no canvas. Within the fixture this method's
	// name hides the component's, hence engine::Canvas wherever the type is meant.
	GameObject &Canvas()
	{
		if(!canvas)
		{
			canvas = &world.CreateObject("Canvas");
			canvas->AddComponent<engine::Canvas>();
		}
		return *canvas;
	}

	/// A UI object centred on the canvas's centre plus offset (canvas units;
	/// 2 canvas units are 1 pixel on this target).
	GameObject &UI(const std::string &name, Vec2 offset, Vec2 size)
	{
		GameObject &object = world.CreateObject(name, &Canvas());
		auto &rect = object.AddComponent<UIRect>();
		rect.anchoredPosition = offset;
		rect.sizeDelta = size;
		return object;
	}

	// Goes through the camera and then the view, so it follows a moved or zoomed camera and any
	// bars. With the default camera (2.5, 5) is pixel (420, 180): (2.5 + 4.5) * 60 across and (8 -
	// 5) * 60 down. Fractions are cut off, so samples are best kept a little away from an edge.
	Rgba8 At(Vec2 worldPoint) const
	{
		Vec2 pixel = target->View().ToOutput(camera->WorldToScreen(worldPoint));
		return target->Pixel(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
	}

	// u runs from the left and v from the top. Screen pixels are used directly as output pixels,
	// without ToOutput, which holds only while the target has no bars, as at 540 x 960.
	Rgba8 AtScreen(Rect rect, float u, float v) const
	{
		return target->Pixel(static_cast<int>(rect.min.x + u * rect.Width()), static_cast<int>(rect.min.y + v * rect.Height()));
	}

	// Members are destroyed in reverse: the target goes first, then the world it was attached to,
	// and the folder with the art last. Keep this order when adding members.
	sdl_test::TempFolder content;
	World world;
	std::unique_ptr<SdlOffscreen> target;
	Camera *camera = nullptr;
	GameObject *canvas = nullptr;
};

TEST_F(Drawing, ClearsTheViewToTheCameraBackground)
{
	target->Draw(world);
	EXPECT_TRUE(Near(target->Pixel(0, 0), Bytes(Background)));
	// The last column and row, so the two samples span opposite corners of the target.
	EXPECT_TRUE(Near(target->Pixel(539, 959), Bytes(Background)));
}

TEST_F(Drawing, TerritoryFillsItsOutlineAndNotItsNotch)
{
	// An L: a foot 3 wide along the bottom and a stem 1 wide up the left.
	GameObject &land = world.CreateObject("Territory");
	land.SetLocalPosition({-4.f, 3.f, 0.f});
	auto &territory = land.AddComponent<SpriteRenderer>();
	// Points are relative to the object. With the object at (-4, 3) the foot covers x -4 to -1 and
	// y 3 to 4, and the stem x -4 to -3 and y 3 to 6. The sample (-2, 5) is (2, 2) here: inside
	// the bounding box but outside the outline, so filling the box or the convex hull would fail.
	territory.polygon = {{0.f, 0.f}, {3.f, 0.f}, {3.f, 1.f}, {1.f, 1.f}, {1.f, 3.f}, {0.f, 3.f}};
	territory.color = Green;
	target->Draw(world);

	EXPECT_TRUE(Near(At({-1.5f, 3.5f}), Bytes(Green))) << "foot";
	EXPECT_TRUE(Near(At({-3.5f, 5.5f}), Bytes(Green))) << "stem";
	EXPECT_TRUE(Near(At({-2.f, 5.f}), Bytes(Background))) << "notch";
	EXPECT_TRUE(Near(At({-4.5f + .1f, 2.5f}), Bytes(Background))) << "below";
}

// Territories are kept as one picture once they hold still for a frame;
// these check that the picture follows what the world shows.
class DrawingTerritories : public Drawing {
protected:
	// The object's position is not set, so the outline is written directly in world units.
	SpriteRenderer &Land(const std::string &name, std::vector<Vec2> outline, Color color)
	{
		GameObject &object = world.CreateObject(name);
		auto &territory = object.AddComponent<SpriteRenderer>();
		territory.polygon = std::move(outline);
		territory.color = color;
		return territory;
	}

	// Two frames: the first (a new outline) as triangles, the second fills
	// the picture.
	void Settle()
	{
		target->Draw(world);
		target->Draw(world);
		// A failed ASSERT returns from this helper only; the calling test goes on and may report
		// further failures that follow from this one.
		ASSERT_EQ(target->LastFrame().territoryLayersFilled, 1) << "the picture was made";
	}
};

TEST_F(DrawingTerritories, ColourChangeRedrawsOnlyThatTerritoryInItsNewColour)
{
	// Two squares side by side, sharing an edge.
	Land("West", {{-3.f, -1.f}, {0.f, -1.f}, {0.f, 2.f}, {-3.f, 2.f}}, Green);
	SpriteRenderer &east = Land("East", {{0.f, -1.f}, {3.f, -1.f}, {3.f, 2.f}, {0.f, 2.f}}, Red);
	Settle();
	EXPECT_TRUE(Near(At({-1.5f, .5f}), Bytes(Green)));
	EXPECT_TRUE(Near(At({1.5f, .5f}), Bytes(Red)));

	// Only the colour changes after the picture has settled, so the kept layer must be patched in
	// place: no layer filled anew, and one territory of the two redrawn.
	east.color = Blue;
	target->Draw(world);
	EXPECT_EQ(target->LastFrame().territoryLayersFilled, 0) << "a colour is no new outline";
	EXPECT_EQ(target->LastFrame().territoriesRedrawn, 1);
	EXPECT_TRUE(Near(At({1.5f, .5f}), Bytes(Blue)));
	// A tenth of a unit, 6 pixels, inside the corner at (3, -1), so a redraw that covers just the
	// middle is noticed.
	EXPECT_TRUE(Near(At({2.9f, -.9f}), Bytes(Blue))) << "to its corner";
	EXPECT_TRUE(Near(At({-1.5f, .5f}), Bytes(Green))) << "the neighbour is as it was";

	// Fading out and back: an unseen territory leaves no picture behind.
	east.color.a = 0.f;
	// Drawn twice so that both the frame of the change and the frame after it have passed before
	// the pixels are read.
	target->Draw(world);
	target->Draw(world);
	EXPECT_TRUE(Near(At({1.5f, .5f}), Bytes(Background)));
	EXPECT_TRUE(Near(At({-1.5f, .5f}), Bytes(Green)));
}

TEST_F(DrawingTerritories, MovedCameraShowsTheTerritoryWhereItNowIs)
{
	Land("Square", {{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}, Green);
	Settle();
	ASSERT_TRUE(Near(At({0.f, 0.f}), Bytes(Green)));

	// 3 units right: the square is now left of the centre of the view.
	camera->Owner().SetLocalPosition({3.f, 0.f, 0.f});
	// At follows the camera, so the point (0, 0) is now pixel column 90, while (3, 0) is column
	// 270, where the square used to be. Looking at several frames covers the moving frame itself
	// as well as those in which a new picture may take over.
	for(int frame = 0; frame < 3; ++frame)
	{
		target->Draw(world);
		EXPECT_TRUE(Near(At({0.f, 0.f}), Bytes(Green))) << "frame " << frame;
		EXPECT_TRUE(Near(At({3.f, 0.f}), Bytes(Background))) << "frame " << frame << ": where it was on the output";
	}

	// A zoom changes the outline's size, not only its place.
	camera->orthographicSize = 4.f;
	for(int frame = 0; frame < 3; ++frame)
	{
		target->Draw(world);
		// At 120 pixels per unit the view starts at x .75, so only the strip from .75 to 1 of the
		// square is in sight. The point (1.2, 0) is column 54, which the square covered before the
		// zoom (30 to 150); an old picture left at its former size would still show green there.
		EXPECT_TRUE(Near(At({.9f, .9f}), Bytes(Green))) << "frame " << frame;
		EXPECT_TRUE(Near(At({1.2f, 0.f}), Bytes(Background))) << "frame " << frame;
	}
}

TEST_F(DrawingTerritories, SlantedEdgeIsSmoothAndNeighboursMeetWithoutSeam)
{
	// A triangle under a slanted edge, and its neighbour above it; the
	// right edge halfway across a column of pixels.
	const float right = 4.f + .5f / 60.f;
	// The right edge falls at (4 + .5 / 60 + 4.5) * 60 = 510.5, the middle of column 510. Both
	// outlines share the slant's two end points exactly, so any gap along it comes from the
	// drawing and not from the coordinates.
	Land("Below", {{-4.f, -4.f}, {right, -4.f}, {right, 0.f}}, Green);
	Land("Above", {{-4.f, -4.f}, {right, 0.f}, {-4.f, 0.f}}, Red);
	Settle();
	// Along the slant every pixel is green, red or a mix of the two, never
	// the background: no seam. Some are mixes: the edge is smooth.
	int mixed = 0;
	for(float x = -3.5f; x < 3.5f; x += .05f)
	{
		// The second coordinate is the slant's own height at x, running from -4 at the left end to
		// 0 at the right. The background is the only colour here with blue in it, about 77 of 255,
		// so a blue of 8 or more means it shows through. Red and green shares that add up to one
		// give a sum near 255.
		Rgba8 pixel = At({x, (x + 4.f) / (right + 4.f) * 4.f - 4.f});
		EXPECT_LT(pixel.b, 8) << "background shows through at x " << x;
		EXPECT_NEAR(static_cast<int>(pixel.r) + pixel.g, 255, 12) << "at x " << x;
		if(pixel.r > 40 && pixel.g > 40)
			++mixed;
	}
	EXPECT_GT(mixed, 20);
	// The outer edge fades into what is below: half covered is half lit.
	Rgba8 edge = At({right, -3.f});
	EXPECT_GT(edge.g, 40);
	// Half green over the background's green of 51 gives about 153; a fully covered pixel would be
	// 255 and fail this limit.
	EXPECT_LT(edge.g, 215);
}

TEST_F(Drawing, SpriteWithoutArtIsATintedQuadAndIsLoggedOnce)
{
	LogCapture log;
	Sprite("no_such_art", {2.5f, 5.f}, Red, 0.f, {1.5f, 1.5f});
	Sprite("", {-2.5f, 5.f}, Blue);
	// The second frame looks for the missing art again, which is what makes the count of one below
	// meaningful.
	target->Draw(world);
	target->Draw(world);

	EXPECT_TRUE(Near(At({2.5f, 5.f}), Bytes(Red)));
	// The quad is 1.5 across and reaches .75 from its centre: .7 is inside on both axes and .8 is
	// outside, so the fallback keeps the sprite's size.
	EXPECT_TRUE(Near(At({2.5f + .7f, 5.f + .7f}), Bytes(Red)));
	EXPECT_TRUE(Near(At({2.5f + .8f, 5.f}), Bytes(Background)));
	EXPECT_TRUE(Near(At({-2.5f, 5.f}), Bytes(Blue))) << "an empty id is a plain quad too";
	EXPECT_EQ(log.Count("no_such_art"), 1);
	EXPECT_EQ(log.Count("sprite"), 1) << "the empty id is not a missing file";
}

// Art the window cannot use: a folder in the file's place ended the program
// on an exception from the file stream; art past the limits was rasterised
// however long it took (400,000 segments: minutes). Each is a plain quad
// now, named once with its file and why, as the content validator names it.
TEST_F(Drawing, ArtThatIsNoFileOrCostsTooMuchIsAPlainQuadNamedOnce)
{
	std::filesystem::create_directories(content.Path() / "art" / "folder.svg");
	content.Write("art/crowded.svg", sdl_test::CrowdedSvg(ArtLimits::Elements + 1));
	content.Write("art/padded.svg", sdl_test::CrowdedSvg(4, ArtLimits::Bytes + 1));
	content.Write("art/long_path.svg", sdl_test::LongPathSvg(400000));
	content.Write("art/many_numbers.svg", sdl_test::LongPathSvg(ArtLimits::Numbers / 2 + 1));
	content.Write("art/within.svg", sdl_test::CrowdedSvg(ArtLimits::Elements - 2, ArtLimits::Bytes - 64));
	// Each reason pins down which limit stops the file. The long path is refused for its bytes,
	// before its numbers matter; many_numbers goes just past the number limit and must be named
	// for that instead. A null reason marks the art that has to be accepted close under the
	// limits.
	const std::pair<const char *, const char *> cases[] = {{"folder", "is a folder, not a file"},
		{"crowded", "elements, more than the 128"}, {"padded", "is larger than 65536 bytes"},
		{"long_path", "is larger than 65536 bytes"}, {"many_numbers", "numbers (path coordinates and sizes), more than"},
		{"within", nullptr}};
	for(const auto &[art, why] : cases)
	{
		SCOPED_TRACE(art);
		// Log, world and target are new for each case, so the counts below start at zero and no
		// case inherits what another has already loaded or reported.
		LogCapture log;
		World scene;
		SdlDrawSettings settings;
		settings.content = content.Path();
		SdlOffscreen drawn(540, 960, settings);
		drawn.Attach(scene);
		GameObject &eye = scene.CreateObject("Main Camera");
		eye.SetTag("MainCamera");
		Camera &view = eye.AddComponent<Camera>();
		view.orthographicSize = 8.f;
		view.backgroundColor = Background;
		GameObject &object = scene.CreateObject(art);
		auto &sprite = object.AddComponent<SpriteRenderer>();
		sprite.sprite = art;
		sprite.color = Red;
		sprite.size = {2.f, 2.f};
		drawn.Draw(scene);
		drawn.Draw(scene);
		// The art fills its top half only; a plain quad fills it all.
		Vec2 lower = drawn.View().ToOutput(view.WorldToScreen({0.f, -.5f}));
		Rgba8 pixel = drawn.Pixel(static_cast<int>(lower.x), static_cast<int>(lower.y));
		if(!why)
		{
			EXPECT_TRUE(Near(pixel, Bytes(Background))) << "art within the limits is drawn";
			EXPECT_EQ(log.Count("sprite"), 0);
			continue;
		}
		EXPECT_TRUE(Near(pixel, Bytes(Red))) << "a plain quad";
		// The space after the extension ends the file's name in the message, so only the complete
		// name matches.
		EXPECT_EQ(log.Count(std::string("art/") + art + ".svg ", spdlog::level::err), 1);
		EXPECT_EQ(log.Count(why, spdlog::level::err), 1);
		EXPECT_EQ(log.Count("sprite"), 1);
	}
}

TEST_F(Drawing, RotatedSpriteCoversItsTurnedQuadExactly)
{
	// A 2 x 2 square turned 45 degrees: a diamond reaching 1.41 along the axes.
	Sprite("square", {-2.f, 0.f}, Blue, 45.f, {2.f, 2.f});
	// The diamond's edge is where the distances along the two axes add up to 1.41. A tip sample at
	// 1.25 is inside it, while (.85, .85) adds up to 1.7 and is outside, though an unturned square
	// would cover it.
	target->Draw(world);

	EXPECT_TRUE(Near(At({-2.f, 0.f}), Bytes(Blue)));
	EXPECT_TRUE(Near(At({-2.f + 1.25f, 0.f}), Bytes(Blue))) << "a tip, outside the unturned square";
	EXPECT_TRUE(Near(At({-2.f, -1.25f}), Bytes(Blue))) << "a tip, outside the unturned square";
	EXPECT_TRUE(Near(At({-2.f + .85f, .85f}), Bytes(Background))) << "a corner of the unturned square";
}

struct OrientationCase {
	const char *name;
	const char *art;
	bool flipX;
	float degrees;
	// World points. The sprite is 2 x 2 at the origin, so a coordinate of .5 or -.5 is the middle
	// of one half, well clear of the dividing line.
	Vec2 lit;
	Vec2 dark;
};

class DrawingOrientation : public Drawing, public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(DrawingOrientation, ArtKeepsItsTopUpAndFlipsLeftToRight)
{
	const OrientationCase &c = GetParam();
	Sprite(c.art, {0.f, 0.f}, White, c.degrees, {2.f, 2.f}).flipX = c.flipX;
	target->Draw(world);
	EXPECT_TRUE(Near(At(c.lit), Bytes(White)));
	EXPECT_TRUE(Near(At(c.dark), Bytes(Background)));
}

// Positive degrees turn anticlockwise: the lit top goes to the left at 90. The last case fixes the
// order of flip and turn. The left half flipped is on the right, and turned by 90 it is at the
// top; turning first would put it at the bottom, where a left-to-right flip leaves it. The names
// become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Art, DrawingOrientation, ::testing::Values(
	OrientationCase{"TopHalfUp", "top_half", false, 0.f, {0.f, .5f}, {0.f, -.5f}},
	OrientationCase{"LeftHalfLeft", "left_half", false, 0.f, {-.5f, 0.f}, {.5f, 0.f}},
	OrientationCase{"LeftHalfFlipped", "left_half", true, 0.f, {.5f, 0.f}, {-.5f, 0.f}},
	OrientationCase{"TopHalfTurnedLeft", "top_half", false, 90.f, {-.5f, 0.f}, {.5f, 0.f}},
	OrientationCase{"TopHalfTurnedRight", "top_half", false, -90.f, {.5f, 0.f}, {-.5f, 0.f}},
	OrientationCase{"TopHalfUpsideDown", "top_half", false, 180.f, {0.f, -.5f}, {0.f, .5f}},
	OrientationCase{"LeftHalfFlippedAndTurned", "left_half", true, 90.f, {0.f, .5f}, {0.f, -.5f}}),
	[](const auto &test) { return std::string(test.param.name); });

TEST_F(Drawing, LineIsAStrokeOfItsWidth)
{
	GameObject &road = world.CreateObject("Road");
	auto &line = road.AddComponent<LineRenderer>();
	line.SetPositions({1.f, -1.f, 0.f}, {4.f, -1.f, 0.f});
	line.width = .4f;
	line.color = Yellow;
	target->Draw(world);

	EXPECT_TRUE(Near(At({2.5f, -1.f}), Bytes(Yellow)));
	// The stroke reaches half its width, .2, to each side: .15 off the axis is covered and .3 is
	// not. The sample at x .8 checks that it does not run on past its start at x 1.
	EXPECT_TRUE(Near(At({2.5f, -1.15f}), Bytes(Yellow)));
	EXPECT_TRUE(Near(At({2.5f, -1.3f}), Bytes(Background)));
	EXPECT_TRUE(Near(At({.8f, -1.f}), Bytes(Background)));
}

TEST_F(Drawing, LaterItemsDrawOverEarlierOnes)
{
	// Created in the order 1, 2, 0, so drawing in creation order would leave blue on top. The half
	// sizes are 1.5, .5 and 3, which lets each sample fall where a different sprite is topmost.
	Sprite("", {0.f, 0.f}, Red, 0.f, {3.f, 3.f}).sortingOrder = 1;
	Sprite("square", {0.f, 0.f}, Green).sortingOrder = 2;
	Sprite("", {0.f, 0.f}, Blue, 0.f, {6.f, 6.f}).sortingOrder = 0;
	target->Draw(world);
	EXPECT_TRUE(Near(At({0.f, 0.f}), Bytes(Green)));
	EXPECT_TRUE(Near(At({1.f, 1.f}), Bytes(Red)));
	EXPECT_TRUE(Near(At({2.f, 2.f}), Bytes(Blue)));
}

TEST_F(Drawing, TranslucentTintBlendsOverWhatIsBelow)
{
	Sprite("", {0.f, 0.f}, White, 0.f, {2.f, 2.f});
	Sprite("square", {0.f, 0.f}, {1.f, 0.f, 0.f, .5f}, 0.f, {2.f, 2.f}).sortingOrder = 1;
	target->Draw(world);
	// Half red over white keeps red at 255 and halves the other two channels to about 128.
	EXPECT_TRUE(Near(At({0.f, 0.f}), {255, 128, 128, 255}, 6));
}

TEST_F(Drawing, BarsStayClearOfArtThatReachesPastTheView)
{
	// The view keeps its 9 to 16 shape: 1000 high gives 562.5 wide, reported as 563, with bars of
	// about 218 pixels on each side. The sprite is 40 units, 2500 pixels, across, so it would
	// cover the bars if drawing were not confined to the view. Column 225 is just inside.
	Open(1000, 1000);
	Sprite("", {0.f, 0.f}, Red, 0.f, {40.f, 40.f});
	target->Draw(world);
	Rgba8 bar = Bytes(SdlDrawSettings{}.barColor);
	EXPECT_TRUE(Near(target->Pixel(100, 500), bar));
	EXPECT_TRUE(Near(target->Pixel(900, 500), bar));
	EXPECT_TRUE(Near(target->Pixel(500, 500), Bytes(Red)));
	EXPECT_TRUE(Near(target->Pixel(225, 500), Bytes(Red)));
	EXPECT_EQ(world.Service<Screen>().width, 563);
	EXPECT_EQ(world.Service<Screen>().height, 1000);
}

TEST_F(Drawing, SpritesOfOneArtGoOutAsOneCall)
{
	// Positions repeat over a 9 x 16 grid spanning the view, and every sprite has its own angle.
	// Neither angle nor tint may split the run: one call holds two triangles for each sprite.
	for(int i = 0; i < 2000; ++i)
		Sprite("square", {static_cast<float>(i % 9) - 4.f, static_cast<float>(i / 9 % 16) - 8.f},
			{static_cast<float>(i % 3) / 2.f, 1.f, 0.f, 1.f}, static_cast<float>(i) + .5f, {.3f, .3f});
	target->Draw(world);
	EXPECT_EQ(target->LastFrame().items, 2000);
	EXPECT_EQ(target->LastFrame().drawCalls, 1);
	EXPECT_EQ(target->LastFrame().triangles, 4000);

	// Alternating art breaks every run.
	for(int i = 0; i < 10; ++i)
		Sprite(i % 2 ? "square" : "top_half", {0.f, 0.f}, White).sortingOrder = 1;
	target->Draw(world);
	// The higher sorting order puts the ten after all 2000. The first of them is top_half, so it
	// cannot join the run of squares before it: 1 + 10 calls.
	EXPECT_EQ(target->LastFrame().drawCalls, 11);
}

TEST_F(Drawing, SlantedSpritesKeepTheirOwnTints)
{
	// More tints than a turned sheet bakes in, and a translucent one: each
	// sprite shows its own colour, however the sheet holds it.
	std::vector<Color> tints;
	// The divisor of 10 keeps these channels between 0 and 1 only while i stays at 10 or below;
	// look at it again if MostTints grows past 8.
	for(int i = 0; i < SdlSprites::MostTints + 3; ++i)
		tints.push_back({static_cast<float>(i) / 10.f, 1.f - static_cast<float>(i) / 10.f, static_cast<float>(i % 2), 1.f});
	tints.push_back({1.f, 0.f, 0.f, .5f});
	for(std::size_t i = 0; i < tints.size(); ++i)
		Sprite("square", {static_cast<float>(i % 4) * 2.f - 3.f, static_cast<float>(i / 4) * 2.f - 3.f}, tints[i],
			30.f + static_cast<float>(i) * 7.f, {.5f, .5f});
	// Sheets and tints are made one a frame, after the size has held: the
	// colours are right on each frame on the way.
	int made = 0;
	// The frames have to outnumber the sheet, the tint blocks and the wait before them, because
	// the checks after the loop expect the work to be finished by the last frame.
	for(int frame = 0; frame < 16; ++frame)
	{
		target->Draw(world);
		made += target->LastFrame().turnedSheets;
		for(std::size_t i = 0; i < tints.size(); ++i)
		{
			Color want = tints[i];
			// The expected result of blending over the background. Opaque tints come out
			// unchanged; the half red one becomes (.55, .1, .15).
			want = {want.r * want.a + Background.r * (1.f - want.a), want.g * want.a + Background.g * (1.f - want.a),
				want.b * want.a + Background.b * (1.f - want.a), 1.f};
			EXPECT_TRUE(Near(At({static_cast<float>(i % 4) * 2.f - 3.f, static_cast<float>(i / 4) * 2.f - 3.f}), Bytes(want)))
				<< "tint " << i << ", frame " << frame;
		}
	}
	EXPECT_EQ(made, 1 + SdlSprites::MostTints) << "the sheet and a block for each tint it bakes";
	EXPECT_EQ(target->LastFrame().turnedSheets, 0);
	EXPECT_EQ(target->LastFrame().drawCalls, 1) << "one art, one call, whatever the tints";
}

// zoom divides the camera's size, so 2 shows the sprite at 120 pixels instead of 60 and .5 at 30.
struct ZoomCase {
	float zoom;
	bool rasterises;
};

class DrawingZoom : public Drawing, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(DrawingZoom, ArtIsRasterisedAgainOnlyForALargeChangeOfScale)
{
	// 60 pixels across from 64-pixel art: a texture at scale 1.
	Sprite("square", {0.f, 0.f}, White);
	target->Draw(world);
	ASSERT_EQ(target->LastFrame().rasterised, 1);
	target->Draw(world);
	ASSERT_EQ(target->LastFrame().rasterised, 0);

	camera->orthographicSize = 8.f / GetParam().zoom;
	target->Draw(world);
	// The choice is not symmetric: twice the size needs a new texture, while half the size still
	// uses the old one scaled down, and only a much smaller size such as .2 makes a new one.
	EXPECT_EQ(target->LastFrame().rasterised, GetParam().rasterises ? 1 : 0);
	target->Draw(world);
	EXPECT_EQ(target->LastFrame().rasterised, 0) << "the new scale holds";
	EXPECT_TRUE(Near(At({0.f, 0.f}), Bytes(White)));
}

INSTANTIATE_TEST_SUITE_P(Zooms, DrawingZoom, ::testing::Values(
	ZoomCase{1.2f, false}, ZoomCase{2.f, true}, ZoomCase{8.f, true}, ZoomCase{.5f, false}, ZoomCase{.2f, true}));

struct FillCase {
	const char *name;
	FillMethod method;
	int origin;
	bool clockwise;
	float amount;
	// Fractions of the image's rect, v from the top, and whether each is lit.
	std::vector<std::pair<Vec2, bool>> samples;
};

class DrawingFill : public Drawing, public ::testing::WithParamInterface<FillCase> {};

TEST_P(DrawingFill, ShowsTheFilledPartOnly)
{
	const FillCase &c = GetParam();
	GameObject &object = UI("Bar", {}, {200.f, 200.f});
	auto &image = object.AddComponent<Image>();
	image.color = White;
	image.fillMethod = c.method;
	image.fillOrigin = c.origin;
	image.fillClockwise = c.clockwise;
	image.fillAmount = c.amount;
	target->Draw(world);

	Rect rect = object.Get<UIRect>().ScreenRect();
	// 200 canvas units must be 100 pixels here, so a sample .05 from a boundary is 5 pixels away
	// from it.
	ASSERT_NEAR(rect.Width(), 100.f, 1e-3f);
	for(const auto &[point, lit] : c.samples)
		EXPECT_TRUE(Near(AtScreen(rect, point.x, point.y), Bytes(lit ? White : Background)))
			<< "at (" << point.x << ", " << point.y << ") of the rect, " << (lit ? "lit" : "empty");
}

// Origin 0 is left or bottom and 1 is right or top for the straight fills; for the radial one 0 to
// 3 are bottom, right, top and left. The radial sweep goes by angle and fills the rect to its
// corners, as the lit (.9, .1) shows. With .99 clockwise from the left the missing 3.6 degrees lie
// just below the starting line, so (.05, .45), just above it, is lit.
INSTANTIATE_TEST_SUITE_P(Fills, DrawingFill, ::testing::Values(
	FillCase{"Whole", FillMethod::None, 0, true, .3f, {{{.5f, .5f}, true}, {{.05f, .05f}, true}}},
	FillCase{"HalfFromLeft", FillMethod::Horizontal, 0, true, .5f,
		{{{.25f, .5f}, true}, {{.45f, .5f}, true}, {{.55f, .5f}, false}, {{.75f, .5f}, false}}},
	FillCase{"QuarterFromRight", FillMethod::Horizontal, 1, true, .25f, {{{.9f, .5f}, true}, {{.6f, .5f}, false}}},
	FillCase{"EmptyBar", FillMethod::Horizontal, 0, true, 0.f, {{{.02f, .5f}, false}}},
	FillCase{"OvershootIsWhole", FillMethod::Horizontal, 0, true, 1.7f, {{{.98f, .5f}, true}}},
	FillCase{"ThirdFromBottom", FillMethod::Vertical, 0, true, .3f, {{{.5f, .9f}, true}, {{.5f, .5f}, false}}},
	FillCase{"ThirdFromTop", FillMethod::Vertical, 1, true, .3f, {{{.5f, .1f}, true}, {{.5f, .5f}, false}}},
	// Clockwise from six o'clock: the quarter towards nine.
	FillCase{"QuarterClockwiseFromBottom", FillMethod::Radial360, 0, true, .25f,
		{{{.2f, .8f}, true}, {{.8f, .8f}, false}, {{.2f, .2f}, false}}},
	FillCase{"QuarterAnticlockwiseFromBottom", FillMethod::Radial360, 0, false, .25f,
		{{{.8f, .8f}, true}, {{.2f, .8f}, false}}},
	FillCase{"HalfClockwiseFromTop", FillMethod::Radial360, 2, true, .5f,
		{{{.8f, .5f}, true}, {{.9f, .1f}, true}, {{.2f, .5f}, false}}},
	FillCase{"ThreeQuartersClockwiseFromRight", FillMethod::Radial360, 1, true, .75f,
		{{{.8f, .2f}, false}, {{.2f, .2f}, true}, {{.8f, .8f}, true}, {{.2f, .8f}, true}}},
	FillCase{"AlmostFullFromLeft", FillMethod::Radial360, 3, true, .99f,
		{{{.05f, .45f}, true}, {{.95f, .95f}, true}}}),
	[](const auto &test) { return std::string(test.param.name); });

TEST_F(Drawing, ImageKeepsItsArtAspectWhenAsked)
{
	GameObject &object = UI("Icon", {}, {400.f, 200.f});
	auto &image = object.AddComponent<Image>();
	image.sprite = "square";
	image.preserveAspect = true;
	target->Draw(world);
	// 200 x 100 pixels: the square art becomes 100 x 100 in the middle.
	Rect rect = object.Get<UIRect>().ScreenRect();
	// The 100 pixels of art in a rect 200 wide span u from .25 to .75, so .3 is on it, and .2 and
	// .8 are in the empty margins.
	EXPECT_TRUE(Near(AtScreen(rect, .5f, .5f), Bytes(White)));
	EXPECT_TRUE(Near(AtScreen(rect, .3f, .5f), Bytes(White)));
	EXPECT_TRUE(Near(AtScreen(rect, .2f, .5f), Bytes(Background)));
	EXPECT_TRUE(Near(AtScreen(rect, .8f, .5f), Bytes(Background)));
}

TEST_F(Drawing, ArtOfAClosedPanelIsReadyWhenItOpens)
{
	GameObject &panel = UI("Panel", {}, {400.f, 200.f});
	panel.AddComponent<Image>().sprite = "top_half";
	GameObject &icon = UI("Icon", {0.f, 300.f}, {100.f, 100.f});
	icon.SetParent(&panel);
	icon.AddComponent<Image>().sprite = "left_half";
	// Hidden before the first draw, so both rasterisings counted next come from art that is not
	// shown. The icon is hidden only through its parent and must be prepared as well.
	panel.SetActive(false);

	// A light frame prepares the hidden art...
	target->Draw(world);
	EXPECT_EQ(target->LastFrame().rasterised, 2);
	EXPECT_TRUE(Near(AtScreen(panel.Get<UIRect>().ScreenRect(), .5f, .25f), Bytes(Background))) << "and does not show it";

	// ...so opening the panel costs no rasterising, and it looks as drawn
	// from the start.
	panel.SetActive(true);
	target->Draw(world);
	EXPECT_EQ(target->LastFrame().rasterised, 0);
	EXPECT_TRUE(Near(AtScreen(panel.Get<UIRect>().ScreenRect(), .5f, .25f), Bytes(White))) << "the top half";
	EXPECT_TRUE(Near(AtScreen(panel.Get<UIRect>().ScreenRect(), .5f, .75f), Bytes(Background)));
	EXPECT_TRUE(Near(AtScreen(icon.Get<UIRect>().ScreenRect(), .25f, .5f), Bytes(White))) << "the left half";
}

TEST_F(Drawing, WorldWithoutCameraDrawsOnlyItsUI)
{
	LogCapture log;
	camera->SetEnabled(false);
	// Large enough to cover the whole view, so the black pixel near the corner proves that world
	// items are left out, not merely missed by the sample.
	Sprite("", {0.f, 0.f}, Red, 0.f, {20.f, 20.f});
	GameObject &object = UI("Panel", {}, {200.f, 200.f});
	object.AddComponent<Image>().color = Green;
	target->Draw(world);
	target->Draw(world);
	EXPECT_TRUE(Near(target->Pixel(270, 480), Bytes(Green)));
	EXPECT_TRUE(Near(target->Pixel(20, 20), {0, 0, 0, 255}));
	EXPECT_EQ(log.Count("no main camera"), 1);
}

TEST_F(Drawing, CanvasThatCannotBeLaidOutDrawsNothingAndSaysSoOnce)
{
	LogCapture log;
	Sprite("", {0.f, 0.f}, Red, 0.f, {2.f, 2.f});
	Canvas().Get<engine::Canvas>().referenceSize = {0.f, 1920.f};
	target->Draw(world);
	target->Draw(world);
	EXPECT_TRUE(Near(At({0.f, 0.f}), Bytes(Background)));
	// The sprite itself is valid, but one bad canvas holds back the whole frame's items; only the
	// background is cleared.
	EXPECT_EQ(target->LastFrame().items, 0);
	EXPECT_EQ(log.Count("nothing drawn", spdlog::level::err), 1);

	Canvas().Get<engine::Canvas>().referenceSize = {1080.f, 1920.f};
	target->Draw(world);
	EXPECT_TRUE(Near(At({0.f, 0.f}), Bytes(Red))) << "drawn again once the canvas is fixed";
}

// Lit pixels of a label's rect: the text is white on the dark background.
int LitPixels(const SdlOffscreen &target, Rect rect, std::vector<bool> *mask = nullptr)
{
	// Text counts as lit above 200 in red, against about 26 for the background, so faint smoothed
	// edges are left out. The right and bottom edges are exclusive. The mask is appended to row by
	// row, so two masks compare pixel for pixel only if both start empty and use the same rect.
	int lit = 0;
	for(int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.max.y); ++y)
		for(int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max.x); ++x)
		{
			bool on = target.Pixel(x, y).r > 200;
			lit += on;
			if(mask)
				mask->push_back(on);
		}
	return lit;
}

class DrawingText : public Drawing {
protected:
	Text &Label(const std::string &text)
	{
		// In pixels the box is 300 x 60 and the font 40 high, half the canvas numbers.
		GameObject &object = UI("Label", {0.f, -600.f}, {600.f, 120.f});
		auto &label = object.AddComponent<Text>();
		label.text = text;
		label.fontSize = 80.f;
		label.color = White;
		return label;
	}

	// Finds the object by name and uses the result unchecked, so Label must have been called
	// first.
	Rect LabelRect() { return world.Find("Label")->Get<UIRect>().ScreenRect(); }
};

TEST_F(DrawingText, LabelMixingScriptsDrawsInsideItsRect)
{
	Label("关卡 1");
	target->Draw(world);
	Rect rect = LabelRect();
	EXPECT_GT(LitPixels(*target, rect), 200);
	// Nothing spills far outside the rect (a 40-pixel line in a 60-pixel box).
	Rect above{{rect.min.x, rect.min.y - 40.f}, {rect.max.x, rect.min.y - 2.f}};
	Rect below{{rect.min.x, rect.max.y + 2.f}, {rect.max.x, rect.max.y + 40.f}};
	EXPECT_EQ(LitPixels(*target, above), 0);
	EXPECT_EQ(LitPixels(*target, below), 0);
}

TEST_F(DrawingText, ChineseCharactersAreGlyphsNotBoxes)
{
	// A font without CJK draws the same box for every character.
	Text &label = Label("关");
	target->Draw(world);
	std::vector<bool> first;
	int firstLit = LitPixels(*target, LabelRect(), &first);
	label.text = "卡";
	target->Draw(world);
	std::vector<bool> second;
	int secondLit = LitPixels(*target, LabelRect(), &second);
	// Both must have drawn something: a blank character beside a drawn one would also make the
	// masks differ.
	EXPECT_GT(firstLit, 50);
	EXPECT_GT(secondLit, 50);
	EXPECT_NE(first, second);
}

TEST_F(DrawingText, AlignmentPlacesTheLineInItsBox)
{
	Text &label = Label("1");
	Rect rect = LabelRect();
	// Draws again for each alignment and counts the lit pixels on either side of the box's middle.
	// One digit is much narrower than a 150-pixel half, so all of it must fall on one side.
	auto litHalves = [&](TextAlignment alignment) {
		label.alignment = alignment;
		target->Draw(world);
		Rect left{rect.min, {rect.Center().x, rect.max.y}};
		Rect right{{rect.Center().x, rect.min.y}, rect.max};
		return std::pair{LitPixels(*target, left), LitPixels(*target, right)};
	};
	auto [leftOfLeft, rightOfLeft] = litHalves(TextAlignment::Left);
	EXPECT_GT(leftOfLeft, 0);
	EXPECT_EQ(rightOfLeft, 0);
	auto [leftOfRight, rightOfRight] = litHalves(TextAlignment::Right);
	EXPECT_EQ(leftOfRight, 0);
	EXPECT_GT(rightOfRight, 0);
}

TEST_F(DrawingText, MissingFontDrawsNoTextAndSaysSoOnce)
{
	// Starts before the target opens, so the error is counted whether the font is tried on opening
	// or on the first draw.
	LogCapture log;
	Open(540, 960, (content.Path() / "no_font.ttf").string());
	Label("关卡 1");
	target->Draw(world);
	target->Draw(world);
	EXPECT_EQ(LitPixels(*target, LabelRect()), 0);
	EXPECT_EQ(log.Count("no_font.ttf", spdlog::level::err), 1);
}

TEST_F(Drawing, ScreenshotIsAPngOfTheFrame)
{
	Sprite("", {0.f, 0.f}, Red, 0.f, {2.f, 2.f});
	target->Draw(world);
	std::filesystem::path file = content.Path() / "frame.png";
	target->SaveScreenshot(file);
	// Binary mode matters because the signature holds a carriage return and line feed that must
	// arrive unchanged. The string starts as zeros, so a file too short to fill it fails the
	// comparison.
	std::ifstream in(file, std::ios::binary);
	std::string magic(8, '\0');
	in.read(magic.data(), 8);
	EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n");
	EXPECT_GT(std::filesystem::file_size(file), 100u);

	try
	{
		// A folder that does not exist has to end in a GameError naming the path, rather than in a
		// screenshot silently lost.
		target->SaveScreenshot(content.Path() / "no_such_folder" / "frame.png");
		ADD_FAILURE() << "no error";
	}
	catch(const GameError &error)
	{
		EXPECT_NE(std::string(error.what()).find("no_such_folder"), std::string::npos) << error.what();
	}
}

TEST(Offscreen, RefusesASizeWithoutArea)
{
	try
	{
		// The constructor itself must throw; the message is expected to give both dimensions, so a
		// wrong size can be recognised from it.
		SdlOffscreen target(0, 960);
		ADD_FAILURE() << "no error";
	}
	catch(const GameError &error)
	{
		EXPECT_NE(std::string(error.what()).find("0x960"), std::string::npos) << error.what();
	}
}

} // namespace
