// The marchlands program: reads the command line and runs the game headless
// or in a window.
#include "app/Options.h"
#include "app/QuitSignals.h"
#include "app/Runner.h"

#include "engine/core/Log.h"
#include "game/framework/ContentValidator.h"
#include "game/framework/RegisterGame.h"

#include <iostream>

int main(int argc, char **argv)
{
	quit_signals::Watch();
	ParseResult parsed = ParseOptions(argc, argv);
	// Tests whether a code is present, not its value: a code of 0 ends the run too.
	if(parsed.exitCode)
		return *parsed.exitCode;
	// A copy, so the content folder can be filled in; it must outlive the run, since Session keeps
	// a reference to it.
	Options options = parsed.options;
	engine::SetLogLevel(options.logLevel);
	if(options.content.empty())
		options.content = DefaultContentFolder(argv[0]);

	// Comes before the headless switch, so validating wins when both are set, and it returns
	// without starting a game.
	if(options.validate)
	{
		RegisterGameClasses();
		std::vector<std::string> problems = ValidateContent(options.content);
		for(const std::string &problem : problems)
			std::cerr << problem << "\n";
		std::cout << (problems.empty() ? "content is sound: " : "content has problems: ") << options.content << "\n";
		return problems.empty() ? 0 : 1;
	}
	if(options.headless)
		return RunHeadless(options);
	return RunWindow(options);
}
