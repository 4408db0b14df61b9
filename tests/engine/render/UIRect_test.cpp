// UI layout: anchors, pivot, sizeDelta and anchoredPosition against the
// parent's rect, scale about the pivot, nesting and the screen rect.
#include "RenderFixture.h"
#include "engine/render/HorizontalLayout.h"

#include <gmock/gmock.h>

using namespace engine;
using render_test::ExpectNear;
using render_test::RectPlacement;
using render_test::RenderWorld;
using ::testing::HasSubstr;

namespace {

// Places UI objects with known anchors, pivots, sizes and scales under a canvas and compares the
// rects they report with rects worked out by hand. Most tests build their tree through the
// RenderWorld fixture, then read CanvasRect or ScreenRect straight after a change, with no layout
// pass between. The table of cases also lends two placements to the screen test by index, so its
// order matters. The last test builds a world of its own and calls Layout before it reads
// positions.
struct LayoutCase {
	const char *name;
	RectPlacement placement;
	Vec2 scale;
	Rect expected;
};

// On a 1080 x 1920 canvas; rects worked by hand as min (bottom-left), max.
const LayoutCase layoutCases[] = {
	{"centred", {{.5f, .5f}, {.5f, .5f}, {}, {200.f, 100.f}, {.5f, .5f}}, {1.f, 1.f}, {{440.f, 910.f}, {640.f, 1010.f}}},
	{"bottom-left corner", {{0.f, 0.f}, {0.f, 0.f}, {20.f, 30.f}, {100.f, 50.f}, {0.f, 0.f}}, {1.f, 1.f},
		{{20.f, 30.f}, {120.f, 80.f}}},
	{"top-right corner, moved inwards", {{1.f, 1.f}, {1.f, 1.f}, {-10.f, -10.f}, {100.f, 50.f}, {1.f, 1.f}}, {1.f, 1.f},
		{{970.f, 1860.f}, {1070.f, 1910.f}}},
	{"stretched with margins", {{0.f, 0.f}, {1.f, 1.f}, {}, {-40.f, -40.f}, {.5f, .5f}}, {1.f, 1.f},
		{{20.f, 20.f}, {1060.f, 1900.f}}},
	{"bottom strip, stretched across", {{0.f, 0.f}, {1.f, 0.f}, {0.f, 50.f}, {0.f, 200.f}, {.5f, 0.f}}, {1.f, 1.f},
		{{0.f, 50.f}, {1080.f, 250.f}}},
	{"centre anchor, top-left pivot", {{.5f, .5f}, {.5f, .5f}, {}, {200.f, 100.f}, {0.f, 1.f}}, {1.f, 1.f},
		{{540.f, 860.f}, {740.f, 960.f}}},
	{"stretched, off-centre pivot, moved", {{0.f, 0.f}, {1.f, 1.f}, {10.f, 0.f}, {}, {.25f, .5f}}, {1.f, 1.f},
		{{10.f, 0.f}, {1090.f, 1920.f}}},
	{"left strip, stretched up, bottom-left pivot", {{0.f, 0.f}, {0.f, 1.f}, {10.f, 20.f}, {100.f, -100.f}, {0.f, 0.f}},
		{1.f, 1.f}, {{10.f, 20.f}, {110.f, 1840.f}}},
	{"scaled about a centred pivot", {{.5f, .5f}, {.5f, .5f}, {}, {200.f, 100.f}, {.5f, .5f}}, {1.5f, 2.f},
		{{390.f, 860.f}, {690.f, 1060.f}}},
	{"scaled about a corner pivot", {{0.f, 0.f}, {0.f, 0.f}, {100.f, 100.f}, {200.f, 100.f}, {0.f, 0.f}}, {2.f, 2.f},
		{{100.f, 100.f}, {500.f, 300.f}}},
	{"mirrored by a negative scale", {{0.f, 0.f}, {0.f, 0.f}, {100.f, 100.f}, {200.f, 100.f}, {0.f, 0.f}}, {-1.f, 1.f},
		{{-100.f, 100.f}, {100.f, 200.f}}},
};

// Size is the anchor span times the parent's size plus sizeDelta, and the pivot sits at its own
// fraction of the anchor span, moved by anchoredPosition. For the stretched, moved case: 1080
// wide, pivot at .25 * 1080 + 10 = 280, so the left edge is 280 - 270 = 10 and the right 1090. A
// negative scale must still give min below max.
TEST_F(RenderWorld, RectsFollowAnchorsPivotSizeAndScale)
{
	GameObject &canvas = MakeCanvas();
	for(const LayoutCase &test : layoutCases)
	{
		SCOPED_TRACE(test.name);
		GameObject &object = MakeUI(test.name, canvas, test.placement);
		object.SetLocalScale({test.scale.x, test.scale.y, 1.f});
		ExpectNear(object.Get<UIRect>().CanvasRect(), test.expected);
	}
}

TEST_F(RenderWorld, ChildRectsAreLaidOutInTheirParent)
{
	GameObject &canvas = MakeCanvas();
	GameObject &panel = MakeUI("Panel", canvas, {{0.f, 0.f}, {1.f, 1.f}, {}, {-80.f, -80.f}, {.5f, .5f}});
	// The anchor is the panel's bottom-right corner, (1040, 40); the offset puts the pivot at
	// (1030, 50), and the box reaches 100 left and up from there.
	GameObject &corner = MakeUI("Corner", panel, {{1.f, 0.f}, {1.f, 0.f}, {-10.f, 10.f}, {100.f, 100.f}, {1.f, 0.f}});
	GameObject &fill = MakeUI("Fill", panel, {{0.f, 0.f}, {1.f, 1.f}, {}, {}, {.5f, .5f}});
	ExpectNear(panel.Get<UIRect>().CanvasRect(), {{40.f, 40.f}, {1040.f, 1880.f}});
	ExpectNear(corner.Get<UIRect>().CanvasRect(), {{930.f, 50.f}, {1030.f, 150.f}});
	ExpectNear(fill.Get<UIRect>().CanvasRect(), {{40.f, 40.f}, {1040.f, 1880.f}});

	// Moving the panel moves what is laid out in it.
	panel.Get<UIRect>().anchoredPosition = {100.f, -20.f};
	// Nothing clamps the result: the right edge at 1130 lies past the canvas's 1080.
	ExpectNear(corner.Get<UIRect>().CanvasRect(), {{1030.f, 30.f}, {1130.f, 130.f}});
}

TEST_F(RenderWorld, ScaleCarriesTheWholeSubtree)
{
	// A pulsing button: half size, about its centre, with everything on it.
	GameObject &canvas = MakeCanvas();
	GameObject &button = MakeUI("Button", canvas, {{.5f, .5f}, {.5f, .5f}, {}, {400.f, 400.f}, {.5f, .5f}});
	button.SetLocalScale({.5f, .5f, 1.f});
	GameObject &label = MakeUI("Label", button, {{0.f, 0.f}, {1.f, 1.f}, {}, {}, {.5f, .5f}});
	GameObject &badge = MakeUI("Badge", button, {{0.f, 0.f}, {0.f, 0.f}, {100.f, 100.f}, {100.f, 100.f}, {0.f, 0.f}});
	ExpectNear(button.Get<UIRect>().CanvasRect(), {{440.f, 860.f}, {640.f, 1060.f}});
	ExpectNear(label.Get<UIRect>().CanvasRect(), {{440.f, 860.f}, {640.f, 1060.f}});
	// Unscaled, the badge's corner is at (340 + 100, 760 + 100) = (440, 860). Halving its distance
	// to the button's centre (540, 960) gives (490, 910), and its 100 units become 50.
	ExpectNear(badge.Get<UIRect>().CanvasRect(), {{490.f, 910.f}, {540.f, 960.f}});
}

TEST_F(RenderWorld, PlainObjectsPassTheirParentsRectThrough)
{
	GameObject &canvas = MakeCanvas();
	GameObject &panel = MakeUI("Panel", canvas, {{0.f, 0.f}, {.5f, .5f}, {}, {}, {.5f, .5f}});
	GameObject &group = world.CreateObject("Group", &panel);
	// Neither the plain object's position nor its scale lays anything out.
	group.SetLocalPosition({300.f, 300.f, 0.f});
	group.SetLocalScale({3.f, 3.f, 1.f});
	// The panel covers (0, 0) to (540, 960); the item hangs from its top-right corner as if the
	// group were not there.
	GameObject &item = MakeUI("Item", group, {{1.f, 1.f}, {1.f, 1.f}, {}, {20.f, 20.f}, {1.f, 1.f}});
	ExpectNear(item.Get<UIRect>().CanvasRect(), {{520.f, 940.f}, {540.f, 960.f}});
}

TEST_F(RenderWorld, ScreenRectsAreInPixelsFromTheTopLeft)
{
	GameObject &canvas = MakeCanvas();
	GameObject &centred = MakeUI("Centred", canvas, layoutCases[0].placement);
	screen = {540, 960};
	// Half scale, with y counted down from the canvas's top: (1920 - 1010) * .5 = 455 and (1920 -
	// 910) * .5 = 505.
	ExpectNear(centred.Get<UIRect>().ScreenRect(), {{220.f, 455.f}, {320.f, 505.f}});

	// A taller phone: the canvas grows, and an element on the top-right
	// corner keeps its margins, in canvas units, from that corner.
	screen = {1080, 2400};
	GameObject &corner = MakeUI("Corner", canvas, layoutCases[2].placement);
	// Scale and size come from the canvas, so the check holds however it fits its reference size
	// to the taller screen.
	float scale = canvas.Get<Canvas>().ScaleFactor();
	Vec2 size = canvas.Get<Canvas>().Size();
	ExpectNear(corner.Get<UIRect>().CanvasRect(), {{size.x - 110.f, size.y - 60.f}, {size.x - 10.f, size.y - 10.f}});
	ExpectNear(corner.Get<UIRect>().ScreenRect(), {{1080.f - 110.f * scale, 10.f * scale}, {1080.f - 10.f * scale, 60.f * scale}});
}

TEST_F(RenderWorld, ARectOutsideAnyCanvasIsAnError)
{
	GameObject &loose = world.CreateObject("Loose");
	GameObject &child = world.CreateObject("Child", &loose);
	UIRect &rect = child.AddComponent<UIRect>();
	try
	{
		rect.CanvasRect();
		FAIL() << "a rect without a canvas was laid out";
	}
	catch(const GameError &error)
	{
		// The message has to give the object's path from the root and name what is missing above
		// it.
		EXPECT_THAT(error.what(), HasSubstr("Loose/Child"));
		EXPECT_THAT(error.what(), HasSubstr("Canvas"));
	}
}

} // namespace

TEST(HorizontalLayoutTest, ChildrenStandSideBySideInSiblingOrderSkippingHiddenOnes)
{
	engine::World world;
	engine::Screen screen;
	world.SetService<engine::Screen>(&screen);
	engine::GameObject &canvas = world.CreateObject("Canvas");
	canvas.AddComponent<engine::Canvas>();
	canvas.AddComponent<engine::UIRect>();
	engine::GameObject &row = world.CreateObject("Row", &canvas);
	engine::UIRect &rowRect = row.AddComponent<engine::UIRect>();
	rowRect.sizeDelta = {700.f, 50.f};
	auto &layout = row.AddComponent<engine::HorizontalLayout>();
	layout.spacing = 10.f;
	const float widths[] = {100.f, 250.f, 40.f};
	std::vector<engine::UIRect *> rects;
	for(float width : widths)
	{
		engine::GameObject &bar = world.CreateObject("Bar", &row);
		engine::UIRect &rect = bar.AddComponent<engine::UIRect>();
		rect.sizeDelta = {width, 50.f};
		rects.push_back(&rect);
	}
	rects[1]->Owner().SetActive(false);
	layout.Layout();
	// Offsets are measured from the row's own left edge, so where the row lands on the canvas does
	// not matter.
	float left = rowRect.CanvasRect().min.x;
	EXPECT_FLOAT_EQ(rects[0]->CanvasRect().min.x, left);
	// 100 for the first bar plus 10 of spacing; counting the hidden 250 wide bar and its gap would
	// give 370.
	EXPECT_FLOAT_EQ(rects[2]->CanvasRect().min.x, left + 110.f) << "the hidden bar takes no room";
}
