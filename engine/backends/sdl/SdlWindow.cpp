#include "engine/backends/sdl/SdlWindow.h"

#include "engine/backends/sdl/SdlPainter.h"
#include "engine/backends/sdl/SdlSubsystem.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

constexpr int FallbackRefreshRate = 60;

} // namespace

SdlWindow::SdlWindow(const Settings &settings)
	: video(std::make_unique<SdlSubsystem>(SDL_INIT_VIDEO | SDL_INIT_EVENTS))
{
	Require(video->Ok(), "cannot open a window: SDL found no display to open it on (" + video->Error() + ")");
	// Without a display SDL falls back to drivers that draw nowhere; a window
	// nobody sees is only wanted when asked for by name.
	std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
	const char *asked = SDL_getenv("SDL_VIDEODRIVER");
	Require((driver != "offscreen" && driver != "dummy") || (asked && driver == asked),
		"cannot open a window: there is no display (SDL could only use its \"" + driver + "\" video driver)");
	Require(settings.width > 0 && settings.height > 0, "cannot open a window: the size "
		+ std::to_string(settings.width) + "x" + std::to_string(settings.height) + " has no area");

	window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
		settings.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
	Require(window != nullptr, std::string("cannot open a window: ") + SDL_GetError());

	Uint32 vsync = settings.vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u;
	renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
	// No GPU (a remote desktop, Xvfb): SDL's own software renderer still works.
	if(!renderer)
		renderer = SDL_CreateRenderer(window, -1, vsync);
	if(!renderer)
	{
		std::string why = SDL_GetError();
		SDL_DestroyWindow(window);
		throw GameError("cannot open a window: no renderer (" + why + ")");
	}

	SDL_RendererInfo info{};
	SDL_GetRendererInfo(renderer, &info);
	if(!(info.flags & SDL_RENDERER_PRESENTVSYNC))
	{
		SDL_DisplayMode mode{};
		int display = SDL_GetWindowDisplayIndex(window);
		int rate = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
			? mode.refresh_rate : FallbackRefreshRate;
		frameBudget = 1. / rate;
	}
	Log().info("window: {}x{} points, renderer {}, {}", settings.width, settings.height, info.name,
		frameBudget > 0. ? "timed frames" : "vsync");
	painter = std::make_unique<SdlPainter>(*renderer, settings.draw);
}

SdlWindow::SdlWindow()
	: SdlWindow(Settings{})
{
}

SdlWindow::~SdlWindow()
{
	painter.reset();
	SDL_DestroyRenderer(renderer);
	SDL_DestroyWindow(window);
}

void SdlWindow::Attach(World &world)
{
	world.SetService<Screen>(&painter->GetScreen());
}

Screen &SdlWindow::GetScreen()
{
	return painter->GetScreen();
}

const Letterbox &SdlWindow::View() const
{
	return painter->View();
}

void SdlWindow::Run(World &world, Input &input, const std::function<bool(double seconds)> &onFrame)
{
	double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
	std::uint64_t start = SDL_GetPerformanceCounter();
	std::uint64_t last = start;
	while(PollEvents(world, input))
	{
		std::uint64_t now = SDL_GetPerformanceCounter();
		float deltaTime = static_cast<float>(static_cast<double>(now - last) / frequency);
		last = now;

		UpdateView();
		world.Step(deltaTime);
		Draw(world);
		bool more = !onFrame || onFrame(static_cast<double>(now - start) / frequency);
		Present();
		if(!more)
		{
			Close(world);
			return;
		}
		Pace(now);
	}
}

bool SdlWindow::PollEvents(World &world, Input &input)
{
	SDL_Event event;
	while(!closed && SDL_PollEvent(&event))
		Handle(event, world, input);
	return !closed;
}

void SdlWindow::Close(World &world)
{
	if(closed)
		return;
	closed = true;
	// The game stores when the player left on focus loss; a close is a leave.
	world.SendApplicationFocus(false);
	world.SendApplicationQuit();
}

void SdlWindow::UpdateView()
{
	painter->UpdateView();
}

void SdlWindow::Draw(const World &world)
{
	painter->Draw(world);
}

void SdlWindow::Present()
{
	SDL_RenderPresent(renderer);
}

void SdlWindow::SaveScreenshot(const std::filesystem::path &path) const
{
	painter->SaveScreenshot(path);
}

const SdlDrawStats &SdlWindow::LastFrame() const
{
	return painter->LastFrame();
}

Vec2 SdlWindow::ToView(Vec2 windowPoints) const
{
	Vec2 scale = PixelsPerPoint();
	return painter->View().ToView({windowPoints.x * scale.x, windowPoints.y * scale.y});
}

void SdlWindow::Handle(const SDL_Event &event, World &world, Input &input)
{
	const Letterbox &view = painter->View();
	switch(event.type)
	{
		case SDL_QUIT:
			Close(world);
			break;
		case SDL_WINDOWEVENT:
			if(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
				world.SendApplicationFocus(true);
			else if(event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
				world.SendApplicationFocus(false);
			else if(event.window.event == SDL_WINDOWEVENT_CLOSE)
				Close(world);
			else if(event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
				UpdateView();
			break;
		// SDL also reports touches as mouse events; those come as fingers.
		case SDL_MOUSEBUTTONDOWN:
			if(event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
			{
				input.SetHover(true);
				Vec2 at = ToView({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
				if(view.InView(at) && finger < 0)
				{
					input.PointerDown(at);
					mouseDown = true;
				}
			}
			break;
		case SDL_MOUSEMOTION:
			if(event.motion.which != SDL_TOUCH_MOUSEID && finger < 0)
			{
				input.SetHover(true);
				input.PointerMove(view.ClampToView(ToView({static_cast<float>(event.motion.x),
					static_cast<float>(event.motion.y)})));
			}
			break;
		case SDL_MOUSEBUTTONUP:
			if(event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID && mouseDown)
			{
				input.PointerUp(view.ClampToView(ToView({static_cast<float>(event.button.x),
					static_cast<float>(event.button.y)})));
				mouseDown = false;
			}
			break;
		case SDL_FINGERDOWN:
		case SDL_FINGERMOTION:
		case SDL_FINGERUP:
		{
			// Fingers come in 0..1 of the window; the view is in output pixels.
			int width = 0;
			int height = 0;
			SDL_GetRendererOutputSize(renderer, &width, &height);
			Vec2 at = view.ToView({event.tfinger.x * static_cast<float>(width), event.tfinger.y * static_cast<float>(height)});
			std::int64_t id = static_cast<std::int64_t>(event.tfinger.fingerId);
			if(event.type == SDL_FINGERDOWN && finger < 0 && !mouseDown && view.InView(at))
			{
				finger = id;
				input.SetHover(false);
				input.PointerDown(at);
			}
			else if(event.type == SDL_FINGERMOTION && id == finger)
				input.PointerMove(view.ClampToView(at));
			else if(event.type == SDL_FINGERUP && id == finger)
			{
				input.PointerUp(view.ClampToView(at));
				finger = -1;
			}
			break;
		}
		case SDL_KEYDOWN:
		case SDL_KEYUP:
		{
			if(event.key.repeat)
				break;
			SDL_Keycode code = event.key.keysym.sym;
			bool back = code == SDLK_ESCAPE || code == SDLK_AC_BACK;
			if(!back && code != SDLK_l)
				break;
			Key key = back ? Key::Back : Key::DevL;
			if(event.type == SDL_KEYDOWN)
				input.KeyDown(key);
			else
				input.KeyUp(key);
			break;
		}
		default:
			break;
	}
}

Vec2 SdlWindow::PixelsPerPoint() const
{
	int points[2] = {0, 0};
	int pixels[2] = {0, 0};
	SDL_GetWindowSize(window, &points[0], &points[1]);
	SDL_GetRendererOutputSize(renderer, &pixels[0], &pixels[1]);
	if(points[0] <= 0 || points[1] <= 0 || pixels[0] <= 0 || pixels[1] <= 0)
		return {1.f, 1.f};
	return {static_cast<float>(pixels[0]) / static_cast<float>(points[0]),
		static_cast<float>(pixels[1]) / static_cast<float>(points[1])};
}

void SdlWindow::Pace(std::uint64_t frameStart) const
{
	if(frameBudget <= 0.)
		return;
	double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart)
		/ static_cast<double>(SDL_GetPerformanceFrequency());
	if(spent < frameBudget)
		SDL_Delay(static_cast<Uint32>((frameBudget - spent) * 1000.));
}

} // namespace engine
