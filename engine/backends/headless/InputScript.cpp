/*
 * Turns a text of timed events into a list and plays that list into a harness. LoadInputScript
 * reads a file and hands its text to ParseInputScript, which throws at the first bad line, so a
 * script loads whole or not at all. Apply then walks the list with a cursor that only moves
 * forward, relying on the parser's rule that times do not go backwards.
 */
#include "engine/backends/headless/InputScript.h"

#include "engine/core/Log.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Marked noreturn so that Number may end in a call to it without returning a value. A message
// reads like "input.txt:7: missing time".
[[noreturn]] void Fail(const std::string &label, int line, const std::string &message)
{
	throw InputScriptError(label + ":" + std::to_string(line) + ": " + message);
}

double Number(std::istringstream &in, const std::string &label, int line, const char *what)
{
	std::string word;
	if(!(in >> word))
		Fail(label, line, std::string("missing ") + what);
	try
	{
		// stod stops at the first character it cannot use, so "1.5x" gives used = 3 of 4 and is
		// refused. It also accepts "inf" and "nan", hence the finite check. The throw joins stod's
		// own failures in the handler below.
		std::size_t used = 0;
		double value = std::stod(word, &used);
		if(used != word.size() || !std::isfinite(value))
			throw std::invalid_argument(word);
		return value;
	}
	catch(const std::exception &)
	{
		Fail(label, line, std::string(what) + " is not a number: \"" + word + "\"");
	}
}

// Drops leading blanks but keeps trailing ones, which become part of a click's name or a native
// argument. With nothing left on the line the result is empty.
std::string Rest(std::istringstream &in)
{
	std::string rest;
	std::getline(in, rest);
	std::size_t start = rest.find_first_not_of(" \t");
	return start == std::string::npos ? std::string() : rest.substr(start);
}

} // namespace

std::vector<InputEvent> ParseInputScript(const std::string &text, const std::string &label)
{
	std::vector<InputEvent> events;
	std::istringstream lines(text);
	std::string raw;
	int number = 0;
	double last = 0.;
	while(std::getline(lines, raw))
	{
		// Counted before blank lines and comments are skipped, so errors name the line as an
		// editor shows it.
		++number;
		std::size_t start = raw.find_first_not_of(" \t\r");
		if(start == std::string::npos || raw[start] == '#')
			continue;
		// getline splits at the newline only, so a file with CRLF endings leaves a carriage return
		// that would end up in names and arguments.
		if(!raw.empty() && raw.back() == '\r')
			raw.pop_back();
		std::istringstream in(raw);
		InputEvent event;
		event.line = number;
		event.time = Number(in, label, number, "time");
		if(event.time < 0.)
			Fail(label, number, "time is negative");
		// Equal times pass, and such events play in file order.
		if(event.time < last)
			Fail(label, number, "time goes backwards (" + std::to_string(event.time) + " after " + std::to_string(last) + ")");
		last = event.time;
		std::string verb;
		if(!(in >> verb))
			Fail(label, number, "missing event after the time");
		if(verb == "down" || verb == "move" || verb == "up")
		{
			event.kind = verb == "down" ? InputEvent::Kind::Down : verb == "move" ? InputEvent::Kind::Move : InputEvent::Kind::Up;
			std::string space;
			if(!(in >> space) || (space != "world" && space != "canvas"))
				Fail(label, number, "a pointer event needs \"world\" or \"canvas\" before its x and y");
			event.space = space == "world" ? InputEvent::Space::World : InputEvent::Space::Canvas;
			event.point.x = static_cast<float>(Number(in, label, number, "x"));
			event.point.y = static_cast<float>(Number(in, label, number, "y"));
		}
		else if(verb == "click")
		{
			event.kind = InputEvent::Kind::Click;
			event.object = Rest(in);
			if(event.object.empty())
				Fail(label, number, "click needs an object name or path");
		}
		else if(verb == "key")
		{
			event.kind = InputEvent::Kind::Key;
			std::string name;
			in >> name;
			if(name == "back")
				event.key = Key::Back;
			else if(name == "devl" || name == "l")
				event.key = Key::DevL;
			else
				Fail(label, number, "unknown key \"" + name + "\" (back or devl)");
		}
		else if(verb == "focus")
		{
			event.kind = InputEvent::Kind::Focus;
			std::string state;
			in >> state;
			// A missing word leaves state empty and is refused here too.
			if(state != "lost" && state != "gained")
				Fail(label, number, "focus is \"lost\" or \"gained\", not \"" + state + "\"");
			event.focus = state == "gained";
		}
		else if(verb == "native")
		{
			event.kind = InputEvent::Kind::Native;
			if(!(in >> event.object >> event.method))
				Fail(label, number, "native needs an object and a method");
			event.argument = Rest(in);
		}
		else
			Fail(label, number, "unknown event \"" + verb + "\"");
		// Click and native have already taken the rest of their line; for the others a leftover is
		// an error, as the "4" in "1.0 down world 2 3 4".
		if(event.kind != InputEvent::Kind::Click && event.kind != InputEvent::Kind::Native)
		{
			std::string extra = Rest(in);
			if(!extra.empty())
				Fail(label, number, "unexpected text after the event: \"" + extra + "\"");
		}
		events.push_back(std::move(event));
	}
	return events;
}

std::vector<InputEvent> LoadInputScript(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	if(!in)
		throw InputScriptError(path + ": cannot be read");
	std::stringstream text;
	text << in.rdbuf();
	return ParseInputScript(text.str(), path);
}

void InputScriptPlayer::Apply(Harness &harness)
{
	World &world = harness.GetWorld();
	// Unscaled: a script that pauses the game must still reach its later
	// events.
	const double now = world.GetTime().unscaledTime;
	Input &input = harness.GetInput();
	// The tolerance keeps an event from slipping a frame when the time lands a hair below it.
	// Click and key run two frames each, but now stays as read, so events falling due meanwhile
	// wait for the next call.
	while(next < events.size() && events[next].time <= now + 1e-9)
	{
		// The cursor moves on before the event is tried, so one that throws is not repeated.
		const InputEvent &event = events[next++];
		try
		{
			Vec2 point = event.point;
			if(event.kind == InputEvent::Kind::Down || event.kind == InputEvent::Kind::Move
				|| event.kind == InputEvent::Kind::Up)
			{
				if(event.space == InputEvent::Space::World)
					point = harness.WorldToScreen(point);
				else
				{
					const Screen &screen = harness.GetScreen();
					// Scales to the real screen and flips y: canvas (540, 480) on a 540 x 960
					// screen becomes (270, 720).
					point = {point.x / 1080.f * static_cast<float>(screen.width),
						(1.f - point.y / 1920.f) * static_cast<float>(screen.height)};
				}
			}
			switch(event.kind)
			{
				// Pointer events go straight to Input, since PressScreen and its kin would run
				// frames of their own.
				case InputEvent::Kind::Down: input.PointerDown(point); break;
				case InputEvent::Kind::Move: input.PointerMove(point); break;
				case InputEvent::Kind::Up: input.PointerUp(point); break;
				case InputEvent::Kind::Click: harness.ClickButton(event.object); break;
				case InputEvent::Kind::Key: harness.PressKey(event.key); break;
				case InputEvent::Kind::Focus: harness.SetFocus(event.focus); break;
				case InputEvent::Kind::Native: harness.PostNative(event.object, event.method, event.argument); break;
			}
		}
		catch(const std::exception &error)
		{
			Log().warn("input line {}: {}", event.line, error.what());
		}
	}
}

} // namespace engine
