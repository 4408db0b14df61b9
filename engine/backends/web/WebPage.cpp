#include "engine/backends/web/WebPage.h"

#include "engine/backends/web/WebLog.h"

#include "engine/content/StateDump.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/UIRect.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <utility>

namespace engine {

namespace {

WebPage *current = nullptr;
// Every line of the tab's life, from the first, goes to the console at its
// own level.
[[maybe_unused]] const bool consoleLog = (UseConsoleLog(), true);
// A tab in the background, or a debugger pause, must not hand the game one
// enormous step.
constexpr double LongestStep = .25;
// The text a hook hands the page stays valid until the next hook call.
std::string lastAnswer;
// Frame statistics kept between two readings: ten minutes at 60 frames.
constexpr std::size_t MostFrameStats = 36000;

void RunFrame(void *page)
{
	static_cast<WebPage *>(page)->Frame();
}

} // namespace

WebPage::WebPage(World &world, SdlWindow &window, Input &input, WebPublisher &publisher)
	: world(world), window(window), input(input), publisher(publisher)
{
	current = this;
}

WebPage::~WebPage()
{
	if(current == this)
		current = nullptr;
}

void WebPage::Run()
{
	lastFrame = emscripten_get_now();
	// clang-format off
	EM_ASM({ if(Module.marchStarted) Module.marchStarted(); });
	// clang-format on
	// 0: at the browser's own pace (requestAnimationFrame).
	emscripten_set_main_loop_arg(RunFrame, this, 0, false);
}

void WebPage::Frame()
{
	const double now = emscripten_get_now();
	const double seconds = std::clamp((now - lastFrame) / 1000., 0., LongestStep);
	lastFrame = now;

	SDL_FlushEvent(SDL_WINDOWEVENT);
	if(!window.PollEvents(world, input))
		return;
	window.UpdateView();
	// Under an advertisement a phone runs no game frames; neither does the page.
	if(!publisher.VideoPlaying() && !hidden && !covered)
	{
		const double stepStart = emscripten_get_now();
		if(beforeStep)
			beforeStep();
		// Held for exactly one step: the game reads the back key per frame.
		if(backPending)
			input.KeyDown(Key::Back);
		world.Step(static_cast<float>(seconds));
		if(std::exchange(backPending, false))
			input.KeyUp(Key::Back);
		if(stepTimes.size() < MostFrameStats)
		{
			stepTimes.push_back(static_cast<float>(emscripten_get_now() - stepStart));
			frameTimes.push_back(static_cast<float>(seconds * 1000.));
		}
	}
	window.Draw(world);
	window.Present();
	if(!drawnOnce)
	{
		drawnOnce = true;
		// clang-format off
		EM_ASM({ Module.marchFirstFrameAt = performance.now(); });
		// clang-format on
	}
}

void WebPage::PageHidden(bool nowHidden)
{
	if(nowHidden == hidden)
		return;
	hidden = nowHidden;
	Log().info("page {}", hidden ? "hidden: the game loses focus" : "shown: the game regains focus");
	world.SendApplicationFocus(!hidden);
	if(!hidden)
		lastFrame = emscripten_get_now();
	// A tab can be closed while hidden; what the focus loss stored must reach
	// the storage now.
	SyncStorage();
}

void WebPage::Back()
{
	Log().debug("the browser's back: the game's back key");
	backPending = true;
}

void WebPage::SetCovered(bool nowCovered)
{
	if(nowCovered == covered)
		return;
	covered = nowCovered;
	Log().info("the game is {} by the page", covered ? "covered" : "uncovered");
	if(!covered)
		lastFrame = emscripten_get_now();
}

std::string WebPage::Dump() const
{
	return DumpWorld(world).dump();
}

std::string WebPage::Locate(const std::string &nameOrPath) const
{
	const GameObject *object = world.Find(nameOrPath);
	if(!object)
		return nlohmann::json{{"error", "no object \"" + nameOrPath + "\""}}.dump();
	Vec2 view;
	if(const UIRect *rect = object->TryGet<UIRect>())
		view = rect->ScreenRect().Center();
	else if(const Camera *camera = Camera::Main(world))
		view = camera->WorldToScreen(object->Position().XY());
	else
		return nlohmann::json{{"error", "the scene has no camera"}}.dump();
	const Letterbox &box = window.View();
	const Vec2 output = box.ToOutput(view);
	// The view is centred, so the canvas is twice the margin plus the view.
	const Vec2 canvas = box.origin * 2.f + box.size;
	return nlohmann::json{{"x", output.x / canvas.x}, {"y", output.y / canvas.y},
		{"active", object->ActiveInHierarchy()}}.dump();
}

std::string WebPage::TakeFrameStats()
{
	std::string stats = nlohmann::json{{"steps", stepTimes}, {"frames", frameTimes}}.dump();
	stepTimes.clear();
	frameTimes.clear();
	return stats;
}

double WebPage::RunSteps(int frames)
{
	const double start = emscripten_get_now();
	for(int i = 0; i < frames; ++i)
	{
		if(beforeStep)
			beforeStep();
		world.Step(1.f / 60.f);
	}
	return emscripten_get_now() - start;
}

void WebPage::SyncStorage()
{
	// clang-format off
	EM_ASM({ if(Module.marchSyncStorage) Module.marchSyncStorage(); });
	// clang-format on
}

} // namespace engine

extern "C" {

EMSCRIPTEN_KEEPALIVE void march_page_hidden(int hidden)
{
	if(engine::WebPage *page = engine::current)
		page->PageHidden(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void march_back()
{
	if(engine::WebPage *page = engine::current)
		page->Back();
}

EMSCRIPTEN_KEEPALIVE void march_page_covered(int covered)
{
	if(engine::WebPage *page = engine::current)
		page->SetCovered(covered != 0);
}

EMSCRIPTEN_KEEPALIVE const char *march_dump()
{
	engine::lastAnswer = engine::current ? engine::current->Dump() : std::string("{}");
	return engine::lastAnswer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char *march_frame_stats()
{
	engine::lastAnswer = engine::current ? engine::current->TakeFrameStats() : std::string("{}");
	return engine::lastAnswer.c_str();
}

EMSCRIPTEN_KEEPALIVE double march_run_steps(int frames)
{
	return engine::current ? engine::current->RunSteps(frames) : 0.;
}

EMSCRIPTEN_KEEPALIVE const char *march_locate(const char *nameOrPath)
{
	engine::lastAnswer = engine::current ? engine::current->Locate(nameOrPath) : std::string("{}");
	return engine::lastAnswer.c_str();
}

} // extern "C"
