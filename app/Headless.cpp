#include "app/AutoPlayer.h"
#include "app/QuitSignals.h"
#include "app/Runner.h"
#include "app/Session.h"

#include "engine/backends/headless/InputScript.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <utility>

int RunHeadless(const Options &options)
{
	if(options.autoplay <= 0 && options.seconds <= 0. && options.input.empty())
	{
		std::cerr << "marchlands: --headless needs --seconds, --autoplay or --input, or it would never stop.\n";
		return 2;
	}
	Session session(options);
	engine::Harness::Settings settings = session.HarnessSettings();
	engine::Harness harness(settings);
	session.ConnectPublisher(harness);
	if(!session.Load(harness.GetWorld()))
		return 1;
	// When the first frame is done, on the steady clock (the system's
	// monotonic one), so a benchmark that starts the program can time how
	// long it takes to show something.
	harness.SetAfterFrame([logged = false]() mutable {
		if(std::exchange(logged, true))
			return;
		engine::Log().debug("first frame stepped at {} ns on the steady clock",
			std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
	});

	std::optional<engine::InputScriptPlayer> script;
	if(!session.LoadScript(script))
		return 2;
	auto beforeFrame = [&] {
		if(quit_signals::Asked())
			harness.GetWorld().RequestQuit();
		if(script)
			script->Apply(harness);
	};
	// Unscaled game time, the input file's clock too: a pause stops the
	// scaled clock, and a run that counted it would never reach its end.
	const double limit = options.seconds > 0. ? options.seconds : 1e12;
	auto timeUp = [&] { return harness.GetWorld().GetTime().unscaledTime >= limit; };

	bool outOfTime = false;
	if(options.autoplay > 0)
	{
		AutoPlayer bot(harness, options.autoplay, std::cout);
		bot.SetNoise(options.botNoise);
		bot.SetRescue(options.botRescue);
		bot.SetBeforeFrame(beforeFrame);
		// A budget well past any sane match, so a stuck game ends the run.
		// --seconds may be any finite number; its frames are bounded here.
		const double frames = options.seconds > 0. ? std::ceil(options.seconds / harness.FrameTime())
			: 60. * 60 * 30 * options.autoplay;
		const long mostFrames = std::numeric_limits<long>::max() / 2;
		const long budget = frames < static_cast<double>(mostFrames) ? static_cast<long>(frames) : mostFrames;
		outOfTime = !bot.Run(budget) && !bot.Quit();
		bot.PrintSummary();
		if(outOfTime)
			std::cerr << "marchlands: the bot ran out of time before playing " << options.autoplay << " matches\n";
	}
	else
	{
		// The steps' own time, without loading and saving, in windows of
		// twenty game seconds, so a measurement can set the engine's step
		// beside another build's.
		using Clock = std::chrono::steady_clock;
		constexpr long Window = 1200;
		Clock::duration stepping{};
		long frames = 0;
		auto report = [&] {
			engine::Log().debug("stepped frames {} to {} in {:.3f} ms", (frames - 1) / Window * Window, frames,
				std::chrono::duration<double, std::milli>(stepping).count());
			stepping = {};
		};
		while(!timeUp() && !harness.GetWorld().QuitRequested() && !(options.seconds <= 0. && script && script->Done()))
		{
			beforeFrame();
			const Clock::time_point start = Clock::now();
			harness.Step();
			stepping += Clock::now() - start;
			if(++frames % Window == 0)
				report();
		}
		if(frames % Window)
			report();
	}

	harness.GetWorld().SendApplicationQuit();
	if(!session.Finish(harness.GetWorld()))
		return 1;
	if(const int signal = quit_signals::Received())
		return quit_signals::ExitCode(signal);
	return outOfTime ? OutOfTimeExit : 0;
}
