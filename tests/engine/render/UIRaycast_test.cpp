// UI hit testing: the topmost shown raycast-target image under a point, in
// the reverse of the draw order, and the button that owns it.
#include "RenderFixture.h"

#include "engine/render/Button.h"
#include "engine/render/Text.h"
#include "engine/render/UIRaycast.h"

using namespace engine;
using render_test::RenderWorld;

namespace {

// Two overlapping centred squares on a 1080 x 1920 screen: Back (400 across)
// then Front (200 across), so the centre is over both and a point 150
// pixels right of it is over Back only.
class Raycast : public RenderWorld {
protected:
	Raycast() : canvas(MakeCanvas()), back(MakePanel("Back", canvas, 400.f)), front(MakePanel("Front", canvas, 200.f)) {}

	GameObject *At(Vec2 point) const { return RaycastUI(world, point); }

	static constexpr Vec2 Centre{540.f, 960.f};
	static constexpr Vec2 BackOnly{690.f, 960.f};
	GameObject &canvas;
	GameObject &back;
	GameObject &front;
};

TEST_F(Raycast, TheLaterSiblingIsOnTop)
{
	EXPECT_EQ(At(Centre), &front);
	EXPECT_EQ(At(BackOnly), &back);
	EXPECT_EQ(At({100.f, 100.f}), nullptr);
	front.SetSiblingIndex(0);
	EXPECT_EQ(At(Centre), &back);
}

TEST_F(Raycast, HiddenOrPassiveImagesLetThePressThrough)
{
	struct Case {
		const char *name;
		void (*hide)(GameObject &);
		void (*show)(GameObject &);
	} cases[] = {
		{"inactive object", [](GameObject &o) { o.SetActive(false); }, [](GameObject &o) { o.SetActive(true); }},
		{"disabled image", [](GameObject &o) { o.Get<Image>().SetEnabled(false); },
			[](GameObject &o) { o.Get<Image>().SetEnabled(true); }},
		{"raycastTarget off", [](GameObject &o) { o.Get<Image>().raycastTarget = false; },
			[](GameObject &o) { o.Get<Image>().raycastTarget = true; }},
	};
	for(const Case &test : cases)
	{
		SCOPED_TRACE(test.name);
		test.hide(front);
		EXPECT_EQ(At(Centre), &back);
		test.show(front);
		EXPECT_EQ(At(Centre), &front);
	}
}

TEST_F(Raycast, ChildrenAreOverTheirParentAndHiddenWithIt)
{
	GameObject &icon = MakePanel("Icon", front, 50.f);
	EXPECT_EQ(At(Centre), &icon);
	front.SetActive(false);
	EXPECT_EQ(At(Centre), &back) << "an inactive parent hides its children too";
}

TEST_F(Raycast, OnlyImagesTakeHits)
{
	GameObject &label = MakeUI("Label", canvas, {{0.f, 0.f}, {1.f, 1.f}, {}, {}, {.5f, .5f}});
	label.AddComponent<Text>().text = "Play";
	EXPECT_EQ(At(Centre), &front);
	EXPECT_EQ(At({100.f, 100.f}), nullptr);
}

TEST_F(Raycast, CanvasOrderBeatsHierarchyOrder)
{
	// Created after the first canvas but ordered below it.
	GameObject &below = MakeCanvas("Below", -1);
	MakePanel("Cover", below, 1000.f);
	EXPECT_EQ(At(Centre), &front);
	EXPECT_EQ(At({100.f, 960.f})->Name(), "Cover");

	GameObject &above = MakeCanvas("Above", 3);
	GameObject &popup = MakePanel("Popup", above, 100.f);
	EXPECT_EQ(At(Centre), &popup);
	above.Get<Canvas>().SetEnabled(false);
	EXPECT_EQ(At(Centre), &front) << "a disabled canvas takes no hits";

	// Equal orders: the later canvas in the hierarchy is on top.
	below.Get<Canvas>().sortingOrder = 0;
	EXPECT_EQ(At(Centre)->Name(), "Cover");
}

TEST_F(Raycast, HitsFollowTheScaledRect)
{
	// Pulsing to 1.2: 240 pixels across instead of 200.
	front.SetLocalScale({1.2f, 1.2f, 1.f});
	EXPECT_EQ(At({655.f, 960.f}), &front);
	front.SetLocalScale({1.f, 1.f, 1.f});
	EXPECT_EQ(At({655.f, 960.f}), &back);
	// Edges are half-open: the left edge is inside, the right edge outside.
	EXPECT_EQ(At({440.f, 960.f}), &front);
	EXPECT_EQ(At({640.f, 960.f}), &back);
}

TEST_F(Raycast, SmallerScreensHitTheSameLayout)
{
	screen = {540, 960};
	EXPECT_EQ(At({270.f, 480.f}), &front);
	EXPECT_EQ(At({345.f, 480.f}), &back);
	EXPECT_EQ(At({540.f, 960.f}), nullptr);
}

TEST_F(Raycast, ButtonUnderFindsTheNearestButton)
{
	Button &play = front.AddComponent<Button>();
	GameObject &label = MakePanel("Label", front, 50.f);
	GameObject &inner = MakePanel("Inner", label, 20.f);
	Button &innerButton = inner.AddComponent<Button>();
	EXPECT_EQ(ButtonUnder(label), &play);
	EXPECT_EQ(ButtonUnder(inner), &innerButton);
	EXPECT_EQ(ButtonUnder(back), nullptr);
	play.interactable = false;
	EXPECT_EQ(ButtonUnder(*At({600.f, 960.f})), &play) << "a greyed button still owns its presses";
}

TEST_F(Raycast, ABadCanvasIsNamed)
{
	canvas.SetName("Menu");
	canvas.Get<Canvas>().referenceSize = {0.f, 0.f};
	try
	{
		At(Centre);
		FAIL() << "a canvas without a reference size took hits";
	}
	catch(const GameError &error)
	{
		EXPECT_NE(std::string(error.what()).find("Menu"), std::string::npos) << error.what();
	}
}

} // namespace
