#pragma once
// LIMITATIONS: one window per process; the main thread only.
// DEPENDENCIES: SDL2 with a video driver (X11, Wayland...), SDL2_image,
// SDL2_ttf, engine_input, engine_render.
//
// The desktop window: a resizable, high-DPI aware portrait window with the
// game's 9:16 view letterboxed inside whatever shape it is given, the loop
// that runs a world in it, and the translation of the window's events into
// the engine's input. Without a size of its own it opens at the largest
// 9:16 size that fits the display's usable area (panels and docks left
// out), in the units the display uses for windows, so a scaled display gets
// a window as large on the desk as an unscaled one.
//
//   engine::SdlWindow window({.draw = {.content = "content"}});
//   window.Attach(world);                  // Screen service: the view
//   world.AddSystem(input);
//   window.Run(world, input);              // until the window is closed
//
// Input: the left mouse button and touch are the one pointer (the first
// finger down owns it until it lifts; a mouse hovers, a finger does not). A
// press in a bar is ignored; a drag that leaves the view follows its edge.
// Escape (and Android's back) is Key::Back, unless the back handler takes
// it; L is Key::DevL. The application is away while the window is hidden
// or minimised, not when another window has the keyboard: hiding and
// minimising send world.SendApplicationFocus(false), showing and restoring
// (true), each once per change. The browser build's page hides and shows
// through the same events. Closing the window sends focus lost (unless
// already away), then SendApplicationQuit, and ends the loop.
//
// Pacing: frames are presented at the display's refresh rate (vsync, or a
// timed wait where the renderer cannot sync), and each world step gets the
// real time since the last one.

#include "engine/backends/sdl/FrameTimes.h"
#include "engine/backends/sdl/Letterbox.h"
#include "engine/backends/sdl/SdlDrawTypes.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlPainter;
class SdlSubsystem;

class SdlWindow {
public:
	struct Settings {
		std::string title = "Marchlands";
		/// Window points; the drawable may have more pixels on a high-DPI
		/// screen. 0 x 0 fits the display (FitPortrait); a size larger than
		/// the usable area is fitted too, a side below SmallestSize raised.
		int width = 0;
		int height = 0;
		/// The window's icon (an SVG or PNG through SDL_image); none when
		/// empty. An icon that cannot be read is logged, not fatal.
		std::filesystem::path icon;
		SdlDrawSettings draw;
		bool vsync = true;
	};

	/// Opens the window. GameError "cannot open a window: ..." with SDL's
	/// reason when there is no display or no renderer.
	explicit SdlWindow(const Settings &settings);
	/// The default window: fitted to the display, art from ./content.
	SdlWindow();
	~SdlWindow();
	SdlWindow(const SdlWindow &) = delete;
	SdlWindow &operator=(const SdlWindow &) = delete;

	/// Hands the world this window's Screen (the letterboxed view); the
	/// window must outlive the world's use of it.
	void Attach(World &world);
	Screen &GetScreen();
	const Letterbox &View() const;

	/// Runs frames until the window is closed or onFrame (given the seconds
	/// since the start, after the frame is drawn and before it is shown, so it
	/// may take a screenshot) returns false; stopping so counts as closing.
	void Run(World &world, Input &input, const std::function<bool(double seconds)> &onFrame = {});

	// The loop step by step, for a caller that runs its own.
	/// Handles every pending event; false once the window has been closed.
	bool PollEvents(World &world, Input &input);
	/// Sends focus lost and quit to the world, once.
	void Close(World &world);
	bool Closed() const { return closed; }
	/// Fits the view to the window's current size; Run does it every frame.
	void UpdateView();
	void Draw(const World &world);
	void Present();
	/// The frame drawn and not yet presented, as a PNG. GameError naming the
	/// path when it cannot be written.
	void SaveScreenshot(const std::filesystem::path &path) const;
	const SdlDrawStats &LastFrame() const;
	/// How long each frame took to make, up to its present; the summary is
	/// logged at Close.
	const FrameTimes &Frames() const { return frames; }

	/// Window points (mouse coordinates) to screen pixels of the view.
	Vec2 ToView(Vec2 windowPoints) const;

	struct Size {
		int width = 0;
		int height = 0;
		bool operator==(const Size &) const = default;
	};
	/// The smallest window, in points: SDL keeps a drag from going below
	/// it, and a smaller size asked for is raised to it.
	static constexpr Size SmallestSize{90, 160};
	/// The largest 9:16 window whose frame fits a usable area of that many
	/// points: titleBar points are left above it for the window manager's
	/// frame. At least 90 x 160.
	static Size FitPortrait(Size usable, int titleBar);
	/// The window's size in points now.
	Size CurrentSize() const;
	/// Maximised or full screen: a size the player did not drag to.
	bool Maximized() const;
	/// Called on Escape or back before the game sees the key; returning
	/// true takes the key (press and release) away from the game.
	void SetBackHandler(std::function<bool()> handler) { backHandler = std::move(handler); }
	/// Whether the application counts as away (hidden or minimised).
	bool Away() const { return away; }

private:
	void Handle(const SDL_Event &event, World &world, Input &input);
	void SetAway(World &world, bool isAway);
	void LoadIcon(const std::filesystem::path &icon);
	/// Output pixels per window point, both ways.
	Vec2 PixelsPerPoint() const;
	void Pace(std::uint64_t started);

	std::unique_ptr<SdlSubsystem> video;
	SDL_Window *window = nullptr;
	SDL_Renderer *renderer = nullptr;
	std::unique_ptr<SdlPainter> painter;
	FrameTimes frames;
	// Where the frame being made began: the last present, or the end of the
	// wait after it.
	std::uint64_t frameStart = 0;
	// The last Draw's time, for the log of a slow frame.
	double drawMs = 0.;
	// Seconds per frame when the renderer does not wait for vsync; 0 when it does.
	double frameBudget = 0.;
	bool closed = false;
	bool away = false;
	// Whether the window has been on screen yet.
	bool shown = false;
	bool mouseDown = false;
	// A back press the handler took: its release is not the game's either.
	bool backTaken = false;
	std::function<bool()> backHandler;
	// The finger that owns the pointer; -1 for none.
	std::int64_t finger = -1;
};

} // namespace engine
