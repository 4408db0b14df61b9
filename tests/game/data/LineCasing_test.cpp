// The selection line's casing runs under the line wherever the drag takes
// it, wider by its border on each side, and only while the line is shown.
#include "engine/core/World.h"
#include "game/data/LineCasing.h"

#include <gtest/gtest.h>

TEST(LineCasing, FollowsTheLineItCases)
{
	engine::World world;
	engine::GameObject &lineObject = world.CreateObject("Line");
	engine::LineRenderer &line = lineObject.AddComponent<engine::LineRenderer>();
	line.width = .2f;
	line.SetEnabled(false);
	engine::GameObject &casingObject = world.CreateObject("Casing", &lineObject);
	engine::LineRenderer &casing = casingObject.AddComponent<engine::LineRenderer>();
	casing.SetEnabled(false);
	LineCasing &follower = casingObject.AddComponent<LineCasing>();
	follower.Border = .05f;

	struct Step {
		bool shown;
		engine::Vec3 from, to;
	};
	for(const Step &step : {Step{true, {1.f, 2.f, 0.f}, {3.f, -4.f, 0.f}}, Step{true, {1.f, 2.f, 0.f}, {-6.f, 5.f, 0.f}},
			Step{false, {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}}, Step{true, {2.f, 2.f, 0.f}, {2.5f, 7.f, 0.f}}})
	{
		line.SetEnabled(step.shown);
		line.SetPositions(step.from, step.to);
		world.Step(.02f);
		EXPECT_EQ(casing.Enabled(), step.shown);
		EXPECT_EQ(casing.start, step.from);
		EXPECT_EQ(casing.end, step.to);
		EXPECT_FLOAT_EQ(casing.width, .3f);
	}
}
