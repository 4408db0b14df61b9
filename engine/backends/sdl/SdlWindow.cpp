#include "engine/backends/sdl/SdlWindow.h"

#include "engine/backends/sdl/SdlClock.h"
#include "engine/backends/sdl/SdlPainter.h"
#include "engine/backends/sdl/SdlSubsystem.h"
#include "engine/content/ArtFile.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace engine {

namespace {

constexpr int FallbackRefreshRate = 60;
// A frame slower than this is logged (at debug level) with what it prepared.
constexpr double SlowFrameMs = 50.;
// Where SDL cannot say what the display offers.
constexpr SdlWindow::Size FallbackSize{540, 960};
// The icon's pixels: window managers scale it down for task bars.
constexpr int IconPixels = 128;

// The usable area of the first display (its bounds less panels and docks),
// in the units window sizes are given in; an empty area when SDL cannot say.
SDL_Rect UsableArea()
{
	SDL_Rect area{0, 0, 0, 0};
	if(SDL_GetNumVideoDisplays() < 1)
		return area;
	if(SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0)
		if(SDL_GetDisplayBounds(0, &area) != 0)
			area = {0, 0, 0, 0};
	return area;
}

// Room above the window for the window manager's title bar: the frame is
// not known before the window is shown, and a scaled display has a taller
// one, as it has a taller usable area.
int TitleBarRoom(const SDL_Rect &area)
{
	return std::max(24, area.h / 20);
}

} // namespace

SdlWindow::Size SdlWindow::FitPortrait(Size usable, int titleBar)
{
	int height = std::max(usable.height - std::max(titleBar, 0), 0);
	int width = height * 9 / 16;
	if(width > usable.width)
	{
		width = usable.width;
		height = width * 16 / 9;
	}
	if(width < SmallestSize.width || height < SmallestSize.height)
		return SmallestSize;
	return {width, height};
}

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
	const bool fit = settings.width == 0 && settings.height == 0;
	Require(fit || (settings.width > 0 && settings.height > 0), "cannot open a window: the size "
		+ std::to_string(settings.width) + "x" + std::to_string(settings.height) + " has no area");

	// Centred on the usable area, not the whole display: centring a window
	// taller than the space between the panels put its top off screen.
	const SDL_Rect area = UsableArea();
	const int titleBar = TitleBarRoom(area);
	Size size = fit ? FallbackSize
		: Size{std::max(settings.width, SmallestSize.width), std::max(settings.height, SmallestSize.height)};
	int x = SDL_WINDOWPOS_CENTERED;
	int y = SDL_WINDOWPOS_CENTERED;
	// A size that fits keeps SDL's centring.
	if(area.w > 0 && area.h > 0 && (fit || size.width > area.w || size.height > area.h - titleBar))
	{
		size = FitPortrait({area.w, area.h}, titleBar);
		x = area.x + std::max((area.w - size.width) / 2, 0);
		y = area.y + titleBar + std::max((area.h - titleBar - size.height) / 2, 0);
	}
	// Hidden until the renderer exists: an OpenGL renderer recreates a window
	// made without OpenGL, which would hide and show it again, and the game
	// would take that for the player leaving and coming back.
	window = SDL_CreateWindow(settings.title.c_str(), x, y, size.width, size.height,
		SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
	Require(window != nullptr, std::string("cannot open a window: ") + SDL_GetError());
	// A window dragged to a sliver was remembered and reopened so.
	SDL_SetWindowMinimumSize(window, SmallestSize.width, SmallestSize.height);
	if(!settings.icon.empty())
		LoadIcon(settings.icon);

	// SDL's software renderer shows its picture on X11 through an OpenGL
	// texture by default; without a GPU that is Mesa's software rasteriser,
	// which cost 3 ms a frame and 90 MB of memory where a plain X11 image
	// costs 0.6 ms. Other drivers have no plain image to fall back on; the
	// environment's SDL_FRAMEBUFFER_ACCELERATION still decides.
	if(driver == "x11")
		SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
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
	Log().info("window: {}x{} points in a usable area of {}x{}, renderer {}, {}", size.width, size.height, area.w, area.h,
		info.name, frameBudget > 0. ? "timed frames" : "vsync");
	painter = std::make_unique<SdlPainter>(*renderer, settings.draw);
	SDL_ShowWindow(window);
	frameStart = SDL_GetPerformanceCounter();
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
	Log().info("{}", FrameTimes::Describe(frames.Summarise(), FrameTimes::PeakResidentMb()));
	// The game stores when the player left on focus loss; a close is a
	// leave, unless the window was already away and the leave is stored.
	if(!away)
		world.SendApplicationFocus(false);
	world.SendApplicationQuit();
}

void SdlWindow::SetAway(World &world, bool isAway)
{
	// Minimising sends both hidden and minimised, restoring shown and
	// restored: the game hears one change.
	if(isAway == away || closed)
		return;
	Log().debug("window {}", isAway ? "hidden or minimised: away" : "shown again: back");
	away = isAway;
	world.SendApplicationFocus(!isAway);
}

SdlWindow::Size SdlWindow::CurrentSize() const
{
	Size size;
	SDL_GetWindowSize(window, &size.width, &size.height);
	return size;
}

bool SdlWindow::Maximized() const
{
	return (SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void SdlWindow::LoadIcon(const std::filesystem::path &icon)
{
	// Read within the art's limits first: SDL_image's SVG loader crashed on
	// a folder in the icon's place, and would rasterise any file however
	// long it takes.
	std::string bytes;
	if(std::string problem = ReadArtFile(icon, bytes); !problem.empty())
	{
		Log().error("window icon {} {}; the window has none", icon.string(), problem);
		return;
	}
	SDL_RWops *source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
	SDL_Surface *surface = nullptr;
	if(source)
		surface = icon.extension() == ".svg" ? IMG_LoadSizedSVG_RW(source, IconPixels, IconPixels) : IMG_Load_RW(source, 0);
	if(source)
		SDL_RWclose(source);
	if(!surface)
	{
		Log().warn("window icon {}: cannot be read ({}); the window has none", icon.string(), IMG_GetError());
		return;
	}
	SDL_SetWindowIcon(window, surface);
	SDL_FreeSurface(surface);
}

void SdlWindow::UpdateView()
{
	painter->UpdateView();
}

void SdlWindow::Draw(const World &world)
{
	std::uint64_t started = SDL_GetPerformanceCounter();
	painter->Draw(world);
	drawMs = SdlMsSince(started);
}

void SdlWindow::Present()
{
	SDL_RenderPresent(renderer);
	std::uint64_t now = SDL_GetPerformanceCounter();
	const double spent = SdlMsBetween(frameStart, now);
	// A slow frame says what the drawing prepared in it.
	if(frames.Count() > 0 && spent > SlowFrameMs)
	{
		const SdlDrawStats &drawn = painter->LastFrame();
		Log().debug("window: frame {} took {:.1f} ms, {:.1f} ms of it drawing; art rasterised {}, turned sheets {}, "
			"territory layers filled {}", frames.Count(), spent, drawMs, drawn.rasterised, drawn.turnedSheets,
			drawn.territoryLayersFilled);
	}
	frames.Add(spent);
	frameStart = now;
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
			// Keyboard focus moving to another window is not being away: the
			// game stays in view and earns nothing offline.
			// X11 reports a new window hidden before it first shows it: that is
			// no absence.
			if(event.window.event == SDL_WINDOWEVENT_HIDDEN || event.window.event == SDL_WINDOWEVENT_MINIMIZED)
			{
				if(shown)
					SetAway(world, true);
			}
			else if(event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_RESTORED
				|| event.window.event == SDL_WINDOWEVENT_MAXIMIZED)
			{
				shown = true;
				SetAway(world, false);
			}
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
			if(back && event.type == SDL_KEYDOWN && backHandler && backHandler())
			{
				backTaken = true;
				break;
			}
			if(back && event.type == SDL_KEYUP && backTaken)
			{
				backTaken = false;
				break;
			}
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

void SdlWindow::Pace(std::uint64_t started)
{
	if(frameBudget <= 0.)
		return;
	double spent = static_cast<double>(SDL_GetPerformanceCounter() - started)
		/ static_cast<double>(SDL_GetPerformanceFrequency());
	if(spent < frameBudget)
		SDL_Delay(static_cast<Uint32>((frameBudget - spent) * 1000.));
	// The wait is not the frame's cost.
	frameStart = SDL_GetPerformanceCounter();
}

} // namespace engine
