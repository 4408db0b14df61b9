// The desktop window. These need a display: without one (a plain ctest run)
// they skip, and ctest runs them again under Xvfb. Opening a window with no
// display at all is checked there too.
#include "SdlTestSupport.h"

#include "engine/backends/sdl/SdlWindow.h"
#include "engine/core/Error.h"
#include "engine/render/Camera.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

bool HasDisplay()
{
	const char *display = std::getenv("DISPLAY");
	const char *wayland = std::getenv("WAYLAND_DISPLAY");
	return (display && *display) || (wayland && *wayland);
}

std::vector<std::string> journal;

class Listener : public Component {
public:
	static constexpr const char *ClassName = "SdlWindowTestListener";
	static void Describe(ClassBuilder<Listener> &) {}

protected:
	void OnApplicationFocus(bool hasFocus) override { journal.push_back(hasFocus ? "focus" : "blur"); }
	void OnApplicationQuit() override { journal.push_back("quit"); }
};

// The window manager may hand the new window focus first; what matters is
// how the journal ends.
std::vector<std::string> Ending(std::size_t count)
{
	return {journal.end() - static_cast<std::ptrdiff_t>(std::min(count, journal.size())), journal.end()};
}

const Color Background{.8f, .2f, .1f, 1.f};

// 720 x 960 points: the view is 540 wide with 90-pixel bars left and right.
class SdlWindowTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		if(!HasDisplay())
			GTEST_SKIP() << "no display; ctest runs this under xvfb-run";
		journal.clear();
		SdlWindow::Settings settings;
		settings.width = 720;
		settings.height = 960;
		settings.draw.content = content.Path();
		// A busy X server can refuse one connection in a run of several;
		// a refused window is retried a few times before it counts.
		for(int attempt = 0;; ++attempt)
		{
			try
			{
				window = std::make_unique<SdlWindow>(settings);
				break;
			}
			catch(const GameError &)
			{
				if(attempt == 4)
					throw;
				std::this_thread::sleep_for(std::chrono::milliseconds(250));
			}
		}
		window->Attach(world);
		world.AddSystem(input);
		GameObject &eye = world.CreateObject("Main Camera");
		eye.SetTag("MainCamera");
		eye.AddComponent<Camera>().backgroundColor = Background;
		world.CreateObject("Listener").AddComponent<Listener>();
	}

	void Push(SDL_Event event)
	{
		event.common.timestamp = SDL_GetTicks();
		ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
	}

	void Mouse(Uint32 type, int x, int y)
	{
		SDL_Event event{};
		event.type = type;
		event.button.button = SDL_BUTTON_LEFT;
		event.button.x = x;
		event.button.y = y;
		event.button.windowID = 1;
		Push(event);
	}

	void Key(Uint32 type, SDL_Keycode code)
	{
		SDL_Event event{};
		event.type = type;
		event.key.keysym.sym = code;
		Push(event);
	}

	void WindowEvent(Uint8 what)
	{
		SDL_Event event{};
		event.type = SDL_WINDOWEVENT;
		event.window.event = what;
		Push(event);
	}

	// Feeds what is queued and runs one frame, so the input latches it.
	void Frame()
	{
		ASSERT_TRUE(window->PollEvents(world, input));
		world.Step(1.f / 60.f);
	}

	sdl_test::TempFolder content;
	World world;
	Input input;
	std::unique_ptr<SdlWindow> window;
};

TEST_F(SdlWindowTest, ScreenshotShowsTheViewBetweenBars)
{
	window->UpdateView();
	EXPECT_EQ(world.Service<Screen>().width, 540);
	EXPECT_EQ(world.Service<Screen>().height, 960);
	window->Draw(world);
	std::filesystem::path file = content.Path() / "window.png";
	window->SaveScreenshot(file);
	window->Present();

	SDL_Surface *loaded = IMG_Load(file.string().c_str());
	ASSERT_NE(loaded, nullptr) << IMG_GetError();
	SDL_Surface *shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
	SDL_FreeSurface(loaded);
	ASSERT_NE(shot, nullptr);
	EXPECT_EQ(shot->w, 720);
	EXPECT_EQ(shot->h, 960);
	auto pixel = [&](int x, int y) {
		const auto *bytes = static_cast<const std::uint8_t *>(shot->pixels) + y * shot->pitch + x * 4;
		return Rgba8{bytes[0], bytes[1], bytes[2], bytes[3]};
	};
	EXPECT_TRUE(sdl_test::Near(pixel(360, 480), sdl_test::Bytes(Background)));
	EXPECT_TRUE(sdl_test::Near(pixel(95, 10), sdl_test::Bytes(Background)));
	EXPECT_TRUE(sdl_test::Near(pixel(40, 480), sdl_test::Bytes(SdlDrawSettings{}.barColor)));
	EXPECT_TRUE(sdl_test::Near(pixel(700, 900), sdl_test::Bytes(SdlDrawSettings{}.barColor)));
	SDL_FreeSurface(shot);
}

TEST_F(SdlWindowTest, MouseIsThePointerInViewPixels)
{
	window->UpdateView();
	Mouse(SDL_MOUSEBUTTONDOWN, 360, 480);
	Frame();
	EXPECT_TRUE(input.Pressed());
	EXPECT_FLOAT_EQ(input.PointerPosition().x, 270.f);
	EXPECT_FLOAT_EQ(input.PointerPosition().y, 480.f);

	// A drag into the bar follows the view's edge.
	Mouse(SDL_MOUSEMOTION, 10, 300);
	Frame();
	EXPECT_TRUE(input.Held());
	EXPECT_FLOAT_EQ(input.PointerPosition().x, 0.f);
	EXPECT_FLOAT_EQ(input.PointerPosition().y, 300.f);

	Mouse(SDL_MOUSEBUTTONUP, 630, 100);
	Frame();
	EXPECT_TRUE(input.Released());
	EXPECT_FLOAT_EQ(input.PointerPosition().x, 540.f);

	// A press in a bar is no press.
	Mouse(SDL_MOUSEBUTTONDOWN, 40, 480);
	Frame();
	EXPECT_FALSE(input.Pressed());
	Mouse(SDL_MOUSEBUTTONUP, 40, 480);
	Frame();
	EXPECT_FALSE(input.Released());
}

TEST_F(SdlWindowTest, KeysBecomeTheGamesKeys)
{
	struct Case {
		SDL_Keycode code;
		engine::Key key;
	};
	for(Case c : {Case{SDLK_ESCAPE, engine::Key::Back}, Case{SDLK_AC_BACK, engine::Key::Back}, Case{SDLK_l, engine::Key::DevL}})
	{
		SCOPED_TRACE(SDL_GetKeyName(c.code));
		Key(SDL_KEYDOWN, c.code);
		Frame();
		EXPECT_TRUE(input.KeyPressed(c.key));
		Key(SDL_KEYUP, c.code);
		Frame();
		EXPECT_TRUE(input.KeyReleased(c.key));
	}
	Key(SDL_KEYDOWN, SDLK_k);
	Frame();
	EXPECT_FALSE(input.KeyPressed(engine::Key::DevL));
	EXPECT_FALSE(input.KeyPressed(engine::Key::Back));
}

TEST_F(SdlWindowTest, ClosingSendsFocusLostThenQuitAndEndsTheLoop)
{
	SDL_Event close{};
	close.type = SDL_QUIT;
	Push(close);
	int frames = 0;
	window->Run(world, input, [&](double) { return ++frames < 600; });
	EXPECT_EQ(frames, 0);
	EXPECT_TRUE(window->Closed());
	EXPECT_EQ(Ending(2), (std::vector<std::string>{"blur", "quit"}));
	EXPECT_EQ(std::count(journal.begin(), journal.end(), "quit"), 1);
	EXPECT_FALSE(window->PollEvents(world, input));
}

TEST_F(SdlWindowTest, RunStepsRealTimeUntilTheFrameHookStops)
{
	double last = 0.;
	int frames = 0;
	window->Run(world, input, [&](double seconds) {
		last = seconds;
		return ++frames < 5;
	});
	EXPECT_EQ(frames, 5);
	EXPECT_EQ(world.GetTime().frameCount, 5u);
	EXPECT_GT(last, 0.);
	EXPECT_GT(world.GetTime().unscaledTime, 0.);
	EXPECT_EQ(Ending(2), (std::vector<std::string>{"blur", "quit"})) << "stopping counts as closing";
}

TEST_F(SdlWindowTest, AwayIsHiddenOrMinimisedNotAnotherWindowsFocus)
{
	WindowEvent(SDL_WINDOWEVENT_SHOWN);
	Frame();
	journal.clear();
	// Another window taking the keyboard, and getting it back, is no absence.
	WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
	WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
	Frame();
	EXPECT_TRUE(journal.empty());
	EXPECT_FALSE(window->Away());

	// Minimising sends hidden and minimised; restoring shown and restored:
	// one change each way.
	WindowEvent(SDL_WINDOWEVENT_HIDDEN);
	WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
	Frame();
	EXPECT_EQ(journal, (std::vector<std::string>{"blur"}));
	EXPECT_TRUE(window->Away());
	WindowEvent(SDL_WINDOWEVENT_SHOWN);
	WindowEvent(SDL_WINDOWEVENT_RESTORED);
	Frame();
	EXPECT_EQ(journal, (std::vector<std::string>{"blur", "focus"}));

	// Closed while minimised: the absence began when it was minimised.
	WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
	Frame();
	window->Close(world);
	EXPECT_EQ(journal, (std::vector<std::string>{"blur", "focus", "blur", "quit"}));
}

TEST_F(SdlWindowTest, TheBackHandlerCanTakeEscapeFromTheGame)
{
	bool take = true;
	int asked = 0;
	window->SetBackHandler([&] {
		++asked;
		return take;
	});
	Key(SDL_KEYDOWN, SDLK_ESCAPE);
	Frame();
	EXPECT_FALSE(input.KeyPressed(engine::Key::Back));
	Key(SDL_KEYUP, SDLK_ESCAPE);
	Frame();
	EXPECT_FALSE(input.KeyReleased(engine::Key::Back)) << "the release of a taken press is taken too";

	take = false;
	Key(SDL_KEYDOWN, SDLK_ESCAPE);
	Frame();
	EXPECT_TRUE(input.KeyPressed(engine::Key::Back));
	Key(SDL_KEYUP, SDLK_ESCAPE);
	Frame();
	EXPECT_TRUE(input.KeyReleased(engine::Key::Back));
	// L is never the handler's.
	Key(SDL_KEYDOWN, SDLK_l);
	Frame();
	EXPECT_TRUE(input.KeyPressed(engine::Key::DevL));
	EXPECT_EQ(asked, 2);
}

TEST(SdlWindowFit, LargestPortraitInsideTheUsableArea)
{
	struct Case {
		SdlWindow::Size usable;
		int titleBar;
		SdlWindow::Size expected;
	};
	const Case cases[] = {
		// A laptop with a panel: the height decides.
		{{1366, 738}, 36, {394, 702}},
		// A scaled 4K desk: as large on the desk, in the display's units.
		{{3840, 2100}, 105, {1122, 1995}},
		// A wide usable area that is short: still the height.
		{{1280, 1024}, 51, {547, 973}},
		// A narrow one: the width decides.
		{{400, 1400}, 40, {400, 711}},
		// No room at all: the smallest window, not a negative one.
		{{50, 60}, 24, {90, 160}},
	};
	for(const Case &c : cases)
		EXPECT_EQ(SdlWindow::FitPortrait(c.usable, c.titleBar), c.expected)
			<< c.usable.width << "x" << c.usable.height;
}

TEST(SdlWindowFit, WithoutASizeTheWindowFitsTheDisplay)
{
	if(!HasDisplay())
		GTEST_SKIP() << "no display; ctest runs this under xvfb-run";
	SdlWindow::Settings settings;
	sdl_test::TempFolder content;
	settings.draw.content = content.Path();
	SdlWindow window(settings);
	SDL_Rect usable{};
	ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
	SdlWindow::Size size = window.CurrentSize();
	EXPECT_EQ(size, SdlWindow::FitPortrait({usable.w, usable.h}, std::max(24, usable.h / 20)));
	EXPECT_LE(size.height, usable.h);
	EXPECT_GT(size.height, usable.h * 9 / 10) << "the largest that fits";
}

// A window dragged to 1 x 1 was remembered and reopened at that size.
TEST(SdlWindowSmallest, ASliverAskedForOrDraggedToIsRaisedToTheSmallestWindow)
{
	if(!HasDisplay())
		GTEST_SKIP() << "no display; ctest runs this under xvfb-run";
	SdlWindow::Settings settings;
	sdl_test::TempFolder content;
	settings.draw.content = content.Path();
	settings.width = 1;
	settings.height = 1;
	SdlWindow window(settings);
	EXPECT_EQ(window.CurrentSize(), SdlWindow::SmallestSize);
	// The one window of the process, as the window manager's drag reaches it.
	SDL_Window *shown = nullptr;
	for(Uint32 id = 1; id < 1000 && !shown; ++id)
		shown = SDL_GetWindowFromID(id);
	ASSERT_NE(shown, nullptr);
	SDL_SetWindowSize(shown, 1, 1);
	EXPECT_EQ(window.CurrentSize(), SdlWindow::SmallestSize);
}

TEST(SdlWindowWithoutDisplay, OpeningFailsWithAClearMessage)
{
	if(HasDisplay())
		GTEST_SKIP() << "a display is there";
	try
	{
		SdlWindow window;
		ADD_FAILURE() << "a window opened without a display";
	}
	catch(const GameError &error)
	{
		EXPECT_NE(std::string(error.what()).find("cannot open a window"), std::string::npos) << error.what();
	}
}

} // namespace
