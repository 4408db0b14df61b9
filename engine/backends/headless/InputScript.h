#pragma once
// Timed input for a headless or windowed run: a text file of events, one a
// line, each at a time in unscaled game seconds from the start (the clock a
// pause does not stop):
//
//   # press on an area, sweep, lift over a target
//   1.0  down  world  -2.5 1.0
//   1.2  move  world   0.0 1.5
//   1.4  up    world   3.0 2.0
//   2.0  click Canvas/Menu/PlayButton
//   3.0  key   back
//   4.0  focus lost
//   4.5  focus gained
//   5.0  native MyADManager RewardColor anything to the end of the line
//
// Pointer positions are "world" x y (through the main camera at that moment)
// or "canvas" x y (the 1080 x 1920 portrait canvas, origin bottom-left,
// scaled to the screen). Times must not go backwards. A bad line is an error
// naming the file, the line and what was wrong.

#include "engine/backends/headless/Harness.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

struct InputEvent {
	enum class Kind { Down, Move, Up, Click, Key, Focus, Native };
	enum class Space { World, Canvas };

	double time = 0.;
	Kind kind = Kind::Down;
	Space space = Space::World;
	Vec2 point;
	/// The object of a click or a native message.
	std::string object;
	std::string method;
	std::string argument;
	engine::Key key = engine::Key::Back;
	bool focus = false;
	int line = 0;
};

class InputScriptError : public std::runtime_error {
public:
	using std::runtime_error::runtime_error;
};

/// Parses the text; label names it in errors ("input.txt").
std::vector<InputEvent> ParseInputScript(const std::string &text, const std::string &label);
/// Reads and parses a file.
std::vector<InputEvent> LoadInputScript(const std::string &path);

/// Feeds a script's events into a harness as unscaled game time reaches them.
class InputScriptPlayer {
public:
	explicit InputScriptPlayer(std::vector<InputEvent> events) : events(std::move(events)) {}

	/// Applies every event due at the world's current time; call before each
	/// frame. Failures of one event (a click on a hidden button) are logged
	/// with its line and the run goes on.
	void Apply(Harness &harness);
	bool Done() const { return next >= events.size(); }

private:
	std::vector<InputEvent> events;
	std::size_t next = 0;
};

} // namespace engine
