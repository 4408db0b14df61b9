#include "app/AutoPlayer.h"
#include "app/QuitSignals.h"
#include "app/Runner.h"
#include "app/Session.h"
#include "app/WindowFile.h"

#include "engine/backends/headless/InputScript.h"
#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/backends/sdl/SdlVibration.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/store/SqliteStore.h"
#include "engine/render/Button.h"

#include <cstdlib>
#include <iostream>

namespace {

static_assert(window_file::Smallest.width == engine::SdlWindow::SmallestSize.width
	&& window_file::Smallest.height == engine::SdlWindow::SmallestSize.height);

std::filesystem::path WindowFile(const Options &options)
{
	std::filesystem::path profile = options.profile;
	if(profile.empty())
		profile = engine::SqliteStore::DefaultProfilePath().value_or(std::filesystem::path("marchlands-profile.db"));
	return profile.parent_path() / window_file::FileName;
}

// Escape (the desktop's back key) closes the panel on top, through the
// panel's own close control, as a player's press would; the leave panel
// first, since it opens over the others. Panels that ask for a decision
// (results, rewards) are left to their buttons.
constexpr std::pair<const char *, const char *> ClosablePanels[] = {
	{"Canvas/LeaveGamePanel", "Canvas/LeaveGamePanel/Panel/LeaveNoBtn"},
	{"Canvas/SettingPanel", "Canvas/SettingPanel/Panel/CloseBtn"},
	{"Canvas/ShopPanel", "Canvas/ShopPanel/Header/ShopCloseBtn"},
	{"Canvas/ExitGamePanel", "Canvas/ExitGamePanel/Panel/ResumeBtn"},
};

bool CloseOpenPanel(engine::World &world)
{
	for(const auto &[panelPath, closePath] : ClosablePanels)
	{
		const engine::GameObject *panel = world.Find(panelPath);
		if(!panel || !panel->ActiveInHierarchy())
			continue;
		engine::GameObject *close = world.Find(closePath);
		engine::Button *button = close ? close->TryGet<engine::Button>() : nullptr;
		if(!button || !button->ActiveAndInteractable())
			return false;
		try
		{
			button->Click();
		}
		catch(const std::exception &error)
		{
			engine::Log().error("Escape on {}: {}", panelPath, error.what());
		}
		return true;
	}
	return false;
}

void NoDisplay(const std::string &why)
{
	std::cerr << "marchlands: " << why << "\n"
			  << "Without a display the game runs headless, for example:\n"
			  << "  marchlands --headless --autoplay 3\n";
}

} // namespace

int RunWindow(const Options &options)
{
	if(!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
	{
		NoDisplay("there is no display to open a window on (DISPLAY is not set).");
		return 1;
	}
	std::unique_ptr<engine::SdlWindow> window;
	const std::filesystem::path windowFile = WindowFile(options);
	engine::SdlWindow::Size opened;
	try
	{
		engine::SdlWindow::Settings settings;
		settings.draw.content = options.content;
		settings.icon = std::filesystem::path(options.content) / "art" / "icon_app.svg";
		WindowSize remembered = window_file::Remembered(windowFile);
		settings.width = remembered.width;
		settings.height = remembered.height;
		window = std::make_unique<engine::SdlWindow>(settings);
		opened = window->CurrentSize();
	}
	catch(const std::exception &error)
	{
		NoDisplay(error.what());
		return 1;
	}

	Session session(options);
	engine::SdlAudioDevice audio(std::filesystem::path(options.content) / "sounds");
	engine::SdlVibration vibration;
	engine::Harness::Settings settings = session.HarnessSettings();
	settings.audio = &audio;
	settings.vibration = &vibration;
	engine::Harness harness(settings);
	session.ConnectPublisher(harness);
	engine::World &world = harness.GetWorld();
	window->Attach(world);
	window->SetBackHandler([&world] { return CloseOpenPanel(world); });
	// Only a size the player dragged to is remembered: a fitted one follows
	// the display the next time.
	auto remember = [&] {
		engine::SdlWindow::Size now = window->CurrentSize();
		if(!window->Maximized() && now.width > 0 && now.height > 0 && !(now == opened))
			window_file::Remember(windowFile, {now.width, now.height});
	};
	harness.GetInput().SetHover(true);
	if(!session.Load(world))
		return 1;

	std::optional<engine::InputScriptPlayer> script;
	if(!session.LoadScript(script))
		return 2;

	if(options.autoplay > 0)
	{
		// A demo: the bot plays at the display's pace and every frame is shown.
		harness.SetAfterFrame([&] {
			if(!window->PollEvents(world, harness.GetInput()) || quit_signals::Asked())
				world.RequestQuit();
			window->UpdateView();
			window->Draw(world);
			window->Present();
		});
		AutoPlayer bot(harness, options.autoplay, std::cout);
		bot.SetRescue(options.botRescue);
		if(script)
			bot.SetBeforeFrame([&] { script->Apply(harness); });
		bool finished = bot.Run(60L * 60 * 30 * options.autoplay);
		bot.PrintSummary();
		remember();
		window->Close(world);
		if(!session.Finish(world))
			return 1;
		if(const int signal = quit_signals::Received())
			return quit_signals::ExitCode(signal);
		// A closed window ends a demo as it ends a game.
		return finished || bot.Quit() ? 0 : OutOfTimeExit;
	}

	bool screenshotFailed = false;
	window->Run(world, harness.GetInput(), [&](double) {
		harness.Messages().Deliver(world);
		if(script)
			script->Apply(harness);
		// Unscaled game seconds, as headless and the input file count them:
		// a slow frame must not move the screenshot to another moment, and a
		// pause must not hold it off for good.
		if(options.seconds > 0. && world.GetTime().unscaledTime >= options.seconds)
		{
			if(!options.screenshot.empty())
			{
				try
				{
					window->SaveScreenshot(options.screenshot);
				}
				catch(const std::exception &error)
				{
					std::cerr << "marchlands: " << error.what() << "\n";
					screenshotFailed = true;
				}
			}
			return false;
		}
		return !world.QuitRequested() && !quit_signals::Asked();
	});
	remember();
	bool dumped = session.Finish(world);
	if(screenshotFailed || !dumped)
		return 1;
	const int signal = quit_signals::Received();
	return signal ? quit_signals::ExitCode(signal) : 0;
}
