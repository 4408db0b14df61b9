// The draw list: what is shown, in what order, with which colour and
// geometry, and that it reuses the caller's storage.
#include "RenderFixture.h"

#include "engine/render/DrawList.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace engine;
using render_test::ExpectNear;
using render_test::RenderWorld;
using ::testing::ElementsAre;

namespace {

// Order and ItemOf both refill the shared items list from the world, so a test may change the
// scene between calls and see the new result.
class DrawList : public RenderWorld {
protected:
	// The name also serves as the sprite's id, which lets a test recognise an item by either. The
	// depth is local, so a child's depth also depends on its parent.
	SpriteRenderer &Sprite(const std::string &name, int order, float z, GameObject *parent = nullptr)
	{
		GameObject &object = world.CreateObject(name, parent);
		object.SetLocalPosition({0.f, 0.f, z});
		auto &sprite = object.AddComponent<SpriteRenderer>();
		sprite.sortingOrder = order;
		sprite.sprite = name;
		return sprite;
	}

	/// "name" per item in draw order, "name:Kind" for what is not a sprite.
	std::vector<std::string> Order()
	{
		CollectDrawables(world, items);
		std::vector<std::string> names;
		for(const DrawItem &item : items)
		{
			std::string name = item.source->Owner().Name();
			if(item.kind == DrawKind::Line)
				name += ":Line";
			else if(item.kind == DrawKind::Image)
				name += ":Image";
			else if(item.kind == DrawKind::Text)
				name += ":Text";
			names.push_back(name);
		}
		return names;
	}

	// The reference points into items, and the next Order or ItemOf call refills that storage. A
	// test that keeps one across calls depends on the scene and its order staying the same.
	const DrawItem &ItemOf(const Component &component)
	{
		CollectDrawables(world, items);
		for(const DrawItem &item : items)
			if(item.source == &component)
				return item;
		// FAIL cannot be used here, since it returns nothing from a function that must return a
		// reference.
		ADD_FAILURE() << component.LogName() << " is not in the draw list";
		return items.front();
	}

	std::vector<DrawItem> items;
};

TEST_F(DrawList, WorldItemsSortByOrderThenDepthThenHierarchy)
{
	// Within order 1, Far comes first because its depth of 5 is the greatest. The rest tie at
	// depth 0 and follow the hierarchy: Unit, its children Shadow and Count, then Road, although
	// Road was created before Count. Count has two drawables with different orders, so its text
	// and its image land far apart.
	Sprite("Top", 2, 0.f);
	Sprite("Ground", 0, 0.f);
	SpriteRenderer &unit = Sprite("Unit", 1, 0.f);
	Sprite("Far", 1, 5.f);
	Sprite("Shadow", 1, 0.f, &unit.Owner());
	GameObject &road = world.CreateObject("Road");
	road.AddComponent<LineRenderer>().sortingOrder = 1;
	GameObject &label = world.CreateObject("Count", &unit.Owner());
	label.AddComponent<Text>().sortingOrder = 1;
	label.AddComponent<Image>().sortingOrder = 2;
	EXPECT_THAT(Order(), ElementsAre("Ground", "Far", "Unit", "Shadow", "Count:Text", "Road:Line", "Top", "Count:Image"));
}

TEST_F(DrawList, OnlyShownItemsAreListed)
{
	// The items left out cover different reasons: a disabled component, an inactive object, a
	// child of an inactive object, a template, and a panel under a disabled canvas.
	SpriteRenderer &disabled = Sprite("Disabled", 0, 0.f);
	disabled.SetEnabled(false);
	SpriteRenderer &hidden = Sprite("Hidden", 0, 0.f);
	Sprite("UnderHidden", 0, 0.f, &hidden.Owner());
	hidden.Owner().SetActive(false);
	Sprite("Shown", 0, 0.f);
	GameObject &prefab = world.CreateTemplate("Soldier");
	prefab.AddComponent<SpriteRenderer>();
	GameObject &canvas = MakeCanvas();
	MakePanel("Panel", canvas, 100.f);
	canvas.Get<Canvas>().SetEnabled(false);
	EXPECT_THAT(Order(), ElementsAre("Shown"));
}

TEST_F(DrawList, NanDepthSortsAsZero)
{
	Sprite("Near", 0, -1.f);
	// NaN is neither less than nor greater than anything, which would break the consistent
	// ordering a sort needs. Counted as 0, it falls between depths 1 and -1.
	Sprite("Broken", 0, std::nanf(""));
	Sprite("Far", 0, 1.f);
	EXPECT_THAT(Order(), ElementsAre("Far", "Broken", "Near"));
}

TEST_F(DrawList, UiComesAfterTheWorldByCanvasThenHierarchy)
{
	// Hud is created first but has the higher order, so Menu's items must come before its Bar.
	GameObject &hud = MakeCanvas("Hud", 5);
	GameObject &bar = MakePanel("Bar", hud, 100.f);
	GameObject &menu = MakeCanvas("Menu", 0);
	GameObject &panel = MakePanel("Panel", menu, 400.f);
	MakePanel("Icon", panel, 50.f).AddComponent<Text>();
	MakePanel("Close", menu, 50.f);
	// Even order 100 does not lift a world sprite above the UI, because sorting orders of sprites
	// and canvases are not compared with each other.
	Sprite("Backdrop", 100, 0.f);
	// A sprite under a canvas is still a world sprite.
	Sprite("Flag", 0, 0.f, &bar);
	EXPECT_THAT(Order(), ElementsAre("Flag", "Backdrop", "Panel:Image", "Icon:Image", "Icon:Text", "Close:Image", "Bar:Image"));
}

TEST_F(DrawList, ANestedCanvasIsPartOfItsOuterCanvas)
{
	GameObject &outer = MakeCanvas("Outer", 0);
	GameObject &popup = MakePanel("Popup", outer, 200.f);
	GameObject &layer = world.CreateObject("Layer", &popup);
	// Order 9 must have no effect. If the inner canvas sorted by itself, Fill would come after
	// Later, whose canvas has order 1.
	layer.AddComponent<Canvas>().sortingOrder = 9;
	GameObject &fill = MakeUI("Fill", layer, {{0.f, 0.f}, {1.f, 1.f}, {}, {}, {.5f, .5f}});
	fill.AddComponent<Image>();
	MakePanel("Later", MakeCanvas("Second", 1), 50.f);
	EXPECT_THAT(Order(), ElementsAre("Popup:Image", "Fill:Image", "Later:Image"));
	// Fill's anchors stretch it across Popup's rectangle, through Layer. That is 200 units about
	// the centre (540, 960), so x runs from 440 to 640 and y from 860 to 1060.
	ExpectNear(ItemOf(fill.Get<Image>()).bounds, {{440.f, 860.f}, {640.f, 1060.f}});
}

TEST_F(DrawList, ColoursAreTintTimesMaterial)
{
	SpriteRenderer &sprite = Sprite("Area", 0, 0.f);
	sprite.color = {.5f, 1.f, 1.f, .5f};
	sprite.materialColor = {1.f, .5f, .25f, 1.f};
	const DrawItem &item = ItemOf(sprite);
	// The channels are multiplied one by one, alpha included: 0.5 * 1, 1 * 0.5, 1 * 0.25, 0.5 * 1.
	// These values are exact in binary, so plain equality works.
	EXPECT_EQ(item.color, (Color{.5f, .5f, .25f, .5f}));
	EXPECT_EQ(item.sprite, "Area");
}

TEST_F(DrawList, WorldSpritesFollowTheirTransform)
{
	SpriteRenderer &sprite = Sprite("Area", 0, 0.f);
	sprite.size = {1.f, .5f};
	GameObject &object = sprite.Owner();
	object.SetLocalPosition({2.f, 3.f, 0.f});
	object.SetLocalScale({2.f, 1.f, 1.f});
	object.SetLocalRotation(90.f);
	const DrawItem &item = ItemOf(sprite);
	EXPECT_EQ(item.space, DrawSpace::World);
	// The art's top-right corner: (0.5, 0.25) scaled to (1, 0.25), turned a
	// quarter anticlockwise to (-0.25, 1).
	ExpectNear(item.quad.Apply({.5f, .5f}), {1.75f, 4.f});
	// After the quarter turn the half extents are 0.25 across and 1 up, measured from the centre
	// (2, 3).
	ExpectNear(item.bounds, {{1.75f, 2.f}, {2.25f, 4.f}});
	// The flip happens before scaling and turning. The top-right corner becomes (-1, 0.25) after
	// scaling and (-0.25, -1) after the turn, which lands at (1.75, 2).
	sprite.flipX = true;
	ExpectNear(ItemOf(sprite).quad.Apply({.5f, .5f}), {1.75f, 2.f});
}

TEST_F(DrawList, LinesAreStrokesBetweenTheirEnds)
{
	GameObject &road = world.CreateObject("Road");
	// The object is placed far off to show that the line's ends are world points and do not move
	// with their owner.
	road.SetLocalPosition({100.f, 100.f, 0.f});
	auto &line = road.AddComponent<LineRenderer>();
	line.SetPositions({0.f, 0.f, 0.f}, {3.f, 4.f, 0.f});
	line.width = .5f;
	line.color = {1.f, 0.f, 0.f, 1.f};
	const DrawItem &item = ItemOf(line);
	ExpectNear(item.quad.Apply({-.5f, 0.f}), {0.f, 0.f});
	ExpectNear(item.quad.Apply({.5f, 0.f}), {3.f, 4.f});
	// The stroke is 5 long in direction (0.6, 0.8), so its normal is (-0.8, 0.6). Half the width,
	// 0.25, along that normal is (-0.2, 0.15), added to the midpoint (1.5, 2).
	ExpectNear(item.quad.Apply({0.f, .5f}), {1.3f, 2.15f});
	EXPECT_EQ(item.end, (Vec3{3.f, 4.f, 0.f}));
	EXPECT_EQ(item.color, line.color);
}

TEST_F(DrawList, UiItemsAreInScreenPixels)
{
	screen = {540, 960};
	GameObject &canvas = MakeCanvas();
	GameObject &title = MakeUI("Title", canvas, {{.5f, .5f}, {.5f, .5f}, {}, {200.f, 100.f}, {.5f, .5f}});
	auto &image = title.AddComponent<Image>();
	image.fillMethod = FillMethod::Radial360;
	// Deliberately beyond a full circle: the item must carry 1 while the component keeps what was
	// set.
	image.fillAmount = 1.4f;
	auto &text = title.AddComponent<Text>();
	text.text = "关卡 3";
	text.fontSize = 60.f;
	title.SetLocalScale({1.f, 2.f, 1.f});

	const DrawItem &picture = ItemOf(image);
	EXPECT_EQ(picture.space, DrawSpace::Screen);
	// The rectangle is 200 x 100 canvas units, made 200 x 200 by the object's scale and 100 x 100
	// pixels by the canvas scale of 0.5, centred on (270, 480).
	ExpectNear(picture.bounds, {{220.f, 430.f}, {320.f, 530.f}});
	// The art's top-left is the rect's top-left.
	ExpectNear(picture.quad.Apply({-.5f, .5f}), {220.f, 430.f});
	ExpectNear(picture.quad.Apply({.5f, -.5f}), {320.f, 530.f});
	EXPECT_EQ(picture.fillMethod, FillMethod::Radial360);
	EXPECT_EQ(picture.fillAmount, 1.f);

	const DrawItem &label = ItemOf(text);
	EXPECT_EQ(label.text, "关卡 3");
	EXPECT_FLOAT_EQ(label.lineHeight, 60.f) << "60 canvas units at half scale, doubled by the object's scale";
	ExpectNear(label.bounds, picture.bounds);
}

TEST_F(DrawList, WorldLabelsKeepTheirWorldSize)
{
	GameObject &area = world.CreateObject("Area");
	area.SetLocalPosition({-1.f, 2.f, 0.f});
	area.SetLocalScale({1.5f, 1.5f, 1.f});
	GameObject &count = world.CreateObject("Count", &area);
	count.SetLocalPosition({0.f, -1.f, 0.f});
	auto &text = count.AddComponent<Text>();
	text.text = "12";
	text.worldSize = {2.f, .4f};
	text.worldHeight = .4f;
	auto &full = count.AddComponent<Image>();
	full.worldSize = {.5f, .5f};
	// World items must ignore the screen's size. Count sits at (-1, 2 - 1.5) = (-1, 0.5), and its
	// parent's scale of 1.5 turns the 2 x 0.4 label into 3 x 0.6 and the 0.5 square into 0.75.
	screen = {540, 960};

	const DrawItem &label = ItemOf(text);
	EXPECT_EQ(label.space, DrawSpace::World);
	EXPECT_FLOAT_EQ(label.lineHeight, .6f);
	ExpectNear(label.bounds, {{-2.5f, .2f}, {.5f, .8f}});
	ExpectNear(ItemOf(full).bounds, {{-1.375f, .125f}, {-.625f, .875f}});
}

TEST_F(DrawList, ReusesTheCallersStorage)
{
	Sprite("A", 0, 0.f);
	Sprite("B", 0, 0.f);
	// The five stale entries must be replaced and not added to. The second call then has enough
	// room, so the buffer's address must stay the same.
	items.resize(5);
	CollectDrawables(world, items);
	ASSERT_EQ(items.size(), 2u);
	const DrawItem *storage = items.data();
	CollectDrawables(world, items);
	EXPECT_EQ(items.data(), storage);
	ASSERT_EQ(items.size(), 2u);
	EXPECT_EQ(items[0].sprite, "A");
	EXPECT_EQ(items[1].sprite, "B");
}

TEST_F(DrawList, ABadCanvasIsAnError)
{
	GameObject &canvas = MakeCanvas("Shop");
	// A match of 2 is outside 0 to 1, so no scale can be worked out. Collecting has to throw
	// rather than quietly leave the UI out.
	canvas.Get<Canvas>().match = 2.f;
	EXPECT_THROW(CollectDrawables(world, items), GameError);
}

} // namespace

TEST(DrawListPolygons, APolygonSpriteCarriesItsPointsAndWorldMap)
{
	engine::World world;
	engine::Screen screen;
	world.SetService<engine::Screen>(&screen);
	engine::GameObject &territory = world.CreateObject("Territory");
	territory.SetLocalPosition({10.f, 0.f, 0.f});
	territory.SetLocalScale({2.f, 2.f, 1.f});
	auto &sprite = territory.AddComponent<engine::SpriteRenderer>();
	sprite.polygon = {{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}};
	std::vector<engine::DrawItem> items;
	engine::CollectDrawables(world, items);
	ASSERT_EQ(items.size(), 1u);
	ASSERT_EQ(items[0].polygon.size(), 3u);
	// The points stay in the object's own space and quad carries them to the world: (1, 0) doubled
	// and moved by 10 gives (12, 0). The bounds come from the moved points.
	EXPECT_EQ(items[0].quad.Apply(items[0].polygon[1]), (engine::Vec2{12.f, 0.f}));
	EXPECT_EQ(items[0].bounds, (engine::Rect{{10.f, 0.f}, {12.f, 2.f}}));
}

TEST(DrawListRotation, AUIImageTurnsAboutItsCentreWithItsAncestors)
{
	engine::World world;
	engine::Screen screen{1080, 1920};
	world.SetService<engine::Screen>(&screen);
	engine::GameObject &canvas = world.CreateObject("Canvas");
	canvas.AddComponent<engine::Canvas>();
	canvas.AddComponent<engine::UIRect>();
	engine::GameObject &holder = world.CreateObject("Holder", &canvas);
	holder.AddComponent<engine::UIRect>().sizeDelta = {400.f, 100.f};
	// The angles add up along the hierarchy: 60 here and 30 on Rays make the quarter turn that is
	// checked below.
	holder.SetLocalRotation(60.f);
	engine::GameObject &rays = world.CreateObject("Rays", &holder);
	engine::UIRect &rect = rays.AddComponent<engine::UIRect>();
	rect.anchorMin = rect.anchorMax = {.5f, .5f};
	rect.sizeDelta = {400.f, 100.f};
	rays.AddComponent<engine::Image>();
	rays.SetLocalRotation(30.f);

	std::vector<engine::DrawItem> items;
	engine::CollectDrawables(world, items);
	ASSERT_EQ(items.size(), 1u);
	const engine::Affine2 &q = items[0].quad;
	// A quarter turn counter-clockwise on the canvas: the long side stands
	// upright on the screen, and the centre stays put.
	EXPECT_NEAR(std::fabs(q.ApplyVector({1.f, 0.f}).y), 400.f, 1e-2f);
	// ApplyVector leaves out the translation, so this looks at the direction of the long side
	// alone, while tx and ty give the position of the centre.
	EXPECT_NEAR(q.ApplyVector({1.f, 0.f}).x, 0.f, 1e-2f);
	EXPECT_NEAR(q.tx, 540.f, 1e-2f);
	EXPECT_NEAR(q.ty, 960.f, 1e-2f);
	EXPECT_NEAR(items[0].bounds.Width(), 100.f, 1e-2f);
	EXPECT_NEAR(items[0].bounds.Height(), 400.f, 1e-2f);
}
