#include "app/AutoPlayer.h"
#include "app/Runner.h"
#include "app/Session.h"

#include "engine/backends/headless/InputScript.h"
#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/backends/sdl/SdlVibration.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <iostream>

namespace {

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
	try
	{
		engine::SdlWindow::Settings settings;
		settings.draw.content = options.content;
		window = std::make_unique<engine::SdlWindow>(settings);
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
			if(!window->PollEvents(world, harness.GetInput()))
				world.RequestQuit();
			window->UpdateView();
			window->Draw(world);
			window->Present();
		});
		AutoPlayer bot(harness, options.autoplay, std::cout);
		if(script)
			bot.SetBeforeFrame([&] { script->Apply(harness); });
		bool finished = bot.Run(60L * 60 * 30 * options.autoplay);
		bot.PrintSummary();
		window->Close(world);
		if(!session.Finish(world))
			return 1;
		return finished ? 0 : OutOfTimeExit;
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
		return !world.QuitRequested();
	});
	bool dumped = session.Finish(world);
	return screenshotFailed || !dumped ? 1 : 0;
}
