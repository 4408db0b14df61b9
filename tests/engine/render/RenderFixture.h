#pragma once
// Shared by the render tests: a world with a portrait screen service, and
// helpers that build canvases and UI objects in code.

#include "engine/core/World.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/Screen.h"
#include "engine/render/UIRect.h"

#include <gtest/gtest.h>

#include <string>

namespace render_test {

inline void ExpectNear(engine::Vec2 actual, engine::Vec2 expected, float tolerance = 1e-3f)
{
	EXPECT_NEAR(actual.x, expected.x, tolerance);
	EXPECT_NEAR(actual.y, expected.y, tolerance);
}

inline void ExpectNear(const engine::Rect &actual, const engine::Rect &expected, float tolerance = 1e-3f)
{
	SCOPED_TRACE("rect min");
	ExpectNear(actual.min, expected.min, tolerance);
	SCOPED_TRACE("rect max");
	ExpectNear(actual.max, expected.max, tolerance);
}

struct RectPlacement {
	engine::Vec2 anchorMin{.5f, .5f};
	engine::Vec2 anchorMax{.5f, .5f};
	engine::Vec2 anchoredPosition;
	engine::Vec2 sizeDelta{100.f, 100.f};
	engine::Vec2 pivot{.5f, .5f};
};

class RenderWorld : public ::testing::Test {
protected:
	RenderWorld() { world.SetService<engine::Screen>(&screen); }

	engine::GameObject &MakeCanvas(const std::string &name = "Canvas", int sortingOrder = 0)
	{
		engine::GameObject &object = world.CreateObject(name);
		object.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
		return object;
	}

	/// A UI object with a UIRect under parent.
	engine::GameObject &MakeUI(const std::string &name, engine::GameObject &parent, const RectPlacement &placement)
	{
		engine::GameObject &object = world.CreateObject(name, &parent);
		auto &rect = object.AddComponent<engine::UIRect>();
		rect.anchorMin = placement.anchorMin;
		rect.anchorMax = placement.anchorMax;
		rect.anchoredPosition = placement.anchoredPosition;
		rect.sizeDelta = placement.sizeDelta;
		rect.pivot = placement.pivot;
		return object;
	}

	/// A centred square UI object of that size with a raycast-target image.
	engine::GameObject &MakePanel(const std::string &name, engine::GameObject &parent, float size,
		engine::Vec2 position = {})
	{
		engine::GameObject &object = MakeUI(name, parent, {{.5f, .5f}, {.5f, .5f}, position, {size, size}, {.5f, .5f}});
		object.AddComponent<engine::Image>();
		return object;
	}

	engine::Screen screen{1080, 1920};
	engine::World world;
};

} // namespace render_test
