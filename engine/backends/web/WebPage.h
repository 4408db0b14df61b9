#pragma once
// LIMITATIONS: the browser build only; one page, one world.
// DEPENDENCIES: Emscripten (main loop, IDBFS), SDL2 through SdlWindow, the
// page's script (app/web/page/marchlands.js), engine_content (the dump).
//
// The game's life in a browser tab: the frame loop the browser drives, the
// page's visibility as the application's focus, and the profile folder kept
// in the browser's storage.
//
//   engine::WebPage page(world, window, input, publisher);
//   page.SetBeforeStep([&] { messages.Deliver(world); });
//   page.Run();                        // returns at once; the browser loops
//
// Focus: the page calls back the moment it is hidden or shown
// (visibilitychange, pagehide), since a hidden tab runs no frames and a
// queued event would only arrive after the absence. SDL's own window events
// are dropped for the same reason.
//
// Back: the page keeps a history entry of its own, so the browser's back
// gesture never leaves the game; it arrives here as the game's back key.
//
// Storage: the page reads the profile from the browser's storage into the
// folder before main. SyncStorage asks the page to write it back after each
// commit; a save asked for while one runs is coalesced into one more after it.

#include "engine/backends/sdl/SdlWindow.h"
#include "engine/backends/web/WebPublisher.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class WebPage {
public:
	WebPage(World &world, SdlWindow &window, Input &input, WebPublisher &publisher);
	~WebPage();
	WebPage(const WebPage &) = delete;
	WebPage &operator=(const WebPage &) = delete;

	/// Runs before each world step (native messages, for one).
	void SetBeforeStep(std::function<void()> hook) { beforeStep = std::move(hook); }
	/// Hands the frame loop to the browser. main returns at once and this
	/// object must live on (keep it on the heap).
	void Run();
	/// One frame: events, a world step unless a video pauses the game, drawing.
	void Frame();

	/// The page was hidden (true) or shown again.
	void PageHidden(bool hidden);
	/// The browser's back (gesture, button or key): the game's back key,
	/// held for the next world step.
	void Back();
	/// Something of the page's own covers the game (the turn-your-phone
	/// screen): no world steps meanwhile, and no focus change either.
	void SetCovered(bool covered);
	// Test hooks of the page.
	/// The scene as the desktop's --dump writes it.
	std::string Dump() const;
	/// Where an object (a UI control's centre, else its world position through
	/// the main camera) lies on the canvas, as fractions of its width and
	/// height: {"x", "y", "active"}, or {"error"} naming what is missing.
	std::string Locate(const std::string &nameOrPath) const;
	/// What the frames cost since the last call, in milliseconds: {"steps":
	/// [world step of each frame], "frames": [time between frames]}; the
	/// lists start again empty.
	std::string TakeFrameStats();
	/// Runs that many world steps of a 60th of a second back to back, as the
	/// headless runner does, and answers the milliseconds they took: the
	/// game's own cost, apart from the browser's pace and its coarse clock.
	double RunSteps(int frames);

	/// Asks the page to write the profile folder to the browser's storage.
	static void SyncStorage();

private:
	World &world;
	SdlWindow &window;
	Input &input;
	WebPublisher &publisher;
	std::function<void()> beforeStep;
	double lastFrame = 0.;
	bool hidden = false;
	bool covered = false;
	bool backPending = false;
	bool drawnOnce = false;
	std::vector<float> stepTimes;
	std::vector<float> frameTimes;
};

} // namespace engine
