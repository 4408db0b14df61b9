// The timed input file: what it accepts, what it refuses, and playing it.
#include "engine/backends/headless/InputScript.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

using namespace engine;

// Covers the input script from text to game: parsing turns lines into timed events, errors carry
// the file name and line, and a player feeds due events into the harness. Parsing is checked alone
// first, on text and the file name used in messages. Playback then depends on applying events
// before each step, so an event belongs to the frame about to run.
TEST(InputScript, ParsesEveryKindOfEvent)
{
	auto events = ParseInputScript(R"(# a comment
1.0 down world -2.5 1
1.5 move canvas 540 960
2 up world 3 2
2.5 click Canvas/Menu/Play Button
3 key back
4 focus lost
4 focus gained
5 native MyADManager RewardColor some words
)",
		"in.txt");
	ASSERT_EQ(events.size(), 8u);
	EXPECT_EQ(events[0].kind, InputEvent::Kind::Down);
	EXPECT_EQ(events[0].point, (Vec2{-2.5f, 1.f}));
	EXPECT_EQ(events[1].space, InputEvent::Space::Canvas);
	// The object path runs to the end of the line, so a name may contain spaces.
	EXPECT_EQ(events[3].object, "Canvas/Menu/Play Button");
	EXPECT_EQ(events[4].key, Key::Back);
	EXPECT_FALSE(events[5].focus);
	EXPECT_TRUE(events[6].focus);
	EXPECT_EQ(events[7].method, "RewardColor");
	// The words after the method form one argument, with the space between them kept.
	EXPECT_EQ(events[7].argument, "some words");
	EXPECT_EQ(events[7].line, 9);
}

TEST(InputScript, BadLinesNameTheFileTheLineAndTheFault)
{
	// Each text has one fault, and the whole message is compared. "nan" is refused although common
	// number parsers accept it.
	const std::pair<const char *, const char *> cases[] = {
		{"1 dwn world 0 0", "in.txt:1: unknown event \"dwn\""},
		{"x down world 0 0", "in.txt:1: time is not a number: \"x\""},
		{"1 down 0 0", "in.txt:1: a pointer event needs \"world\" or \"canvas\" before its x and y"},
		{"1 down world 0", "in.txt:1: missing y"},
		{"1 down world 0 nan", "in.txt:1: y is not a number: \"nan\""},
		{"2 key back\n1 key back", "in.txt:2: time goes backwards (1.000000 after 2.000000)"},
		{"1 key home", "in.txt:1: unknown key \"home\" (back or devl)"},
		{"1 focus maybe", "in.txt:1: focus is \"lost\" or \"gained\", not \"maybe\""},
		{"1 click", "in.txt:1: click needs an object name or path"},
		{"1 native Ads", "in.txt:1: native needs an object and a method"},
		{"1 up world 0 0 0", "in.txt:1: unexpected text after the event: \"0\""},
		{"-1 key back", "in.txt:1: time is negative"},
	};
	for(const auto &[text, message] : cases)
	{
		try
		{
			ParseInputScript(text, "in.txt");
			// Does not leave the test, so the remaining rows still run.
			ADD_FAILURE() << "accepted: " << text;
		}
		catch(const InputScriptError &error)
		{
			EXPECT_EQ(std::string(error.what()), message);
		}
	}
}

TEST(InputScript, EventsReachTheGameWhenTheirTimeComes)
{
	LogCapture log;
	Harness h;
	GameObject &camera = h.GetWorld().CreateObject("Camera");
	camera.AddComponent<Camera>();
	InputScriptPlayer player(ParseInputScript("0.5 down canvas 540 960\n1.0 up canvas 540 960\n1.0 native Nobody Call x\n",
		"in.txt"));
	bool sawHeld = false;
	while(!player.Done())
	{
		// Must come before Step, or an event would reach the game a frame late.
		player.Apply(h);
		h.Step();
		sawHeld |= h.GetInput().Held();
		// Stops just short of 0.5, the time of the press, so float error in the summed frame times
		// cannot matter.
		if(h.GetWorld().GetTime().time < 0.49)
		{
			EXPECT_FALSE(h.GetInput().Held());
		}
	}
	EXPECT_TRUE(sawHeld);
	EXPECT_NEAR(h.GetInput().PointerPosition().x, 540.f, 1e-3f);
	EXPECT_NEAR(h.GetInput().PointerPosition().y, 960.f, 1e-3f);
	// Delivered before the next frame, and dropped: nobody receives it.
	EXPECT_EQ(h.Messages().Pending(), 0u);
	// The message shares its time with the release, so one Apply sends both, and the step that
	// follows drops this one.
	EXPECT_EQ(log.Count("Nobody.Call dropped"), 1);
}
