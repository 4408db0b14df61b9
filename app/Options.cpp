/*
 * Turns the command line into an Options value or an exit code, and locates the content folder.
 * Options are bound to fields, so parsing fills the result directly and an option not given keeps
 * its field's default. The validators see the raw text before conversion; rules that join two
 * options are checked after parsing. Help, version and bad usage are printed here and become
 * exitCode.
 */
#include "app/Options.h"

#include "engine/core/Log.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>

namespace {

constexpr const char *Version = "marchlands 0.1.0";

// CLI11 reads "nan" as a number that passes every range, and a negative or
// too long seed as some other seed; both are checked on the text here.
const CLI::Validator Seconds(
	[](std::string &text) -> std::string {
		// strtod, since the browser build's library has no from_chars for
		// doubles; the program never changes the C locale, so "." is the point.
		char *end = nullptr;
		// strtod sets errno on a range error but does not clear it, so a stale ERANGE would reject
		// a good value.
		errno = 0;
		// strtod would skip leading spaces, so empty or space-led text is kept from it; end then
		// stays null and the next check refuses it.
		const double value = text.empty() || std::isspace(static_cast<unsigned char>(text[0]))
			? 0. : std::strtod(text.c_str(), &end);
		if(!end || end != text.c_str() + text.size() || errno == ERANGE)
			return "must be a number of seconds, not \"" + text + "\"";
		// "inf" and "nan" parse whole without an error, and nan <= 0 is false, so the check below
		// would let nan through.
		if(!std::isfinite(value))
			return "must be a finite number of seconds, not " + text;
		if(value <= 0.)
			return "must be greater than 0";
		return {};
	},
	"SECONDS > 0");

const CLI::Validator Seed(
	[](std::string &text) -> std::string {
		std::uint64_t value = 0;
		// For an unsigned type from_chars takes no minus sign, and 2^64 comes back as out of range
		// instead of wrapping; "12x" leaves end before the x.
		auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
		if(failed != std::errc() || end != text.data() + text.size())
			return "must be a whole number from 0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max())
				+ ", not " + text;
		return {};
	},
	"0 to 2^64-1");

} // namespace

ParseResult ParseOptions(int argc, char **argv)
{
	ParseResult result;
	Options &o = result.options;
	CLI::App app{"Marchlands: sweep over your areas, lift over a target, and your soldiers march.", "marchlands"};
	app.set_version_flag("--version", Version);
	app.add_option("--profile", o.profile, "Profile database (default: $XDG_DATA_HOME/marchlands/profile.db)");
	app.add_option("--content", o.content, "Content folder holding scene.json")->check(CLI::ExistingDirectory);
	app.add_option("--seed", o.seed, "Seed of the game's random numbers (a seed replays the same game)")->check(Seed);
	app.add_option("--log-level", o.logLevel, "Log level")
		->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "critical", "off"}));
	app.add_flag("--headless", o.headless, "No window: a simulated clock at 60 frames a game second, as fast as it goes");
	app.add_option("--autoplay", o.autoplay, "A bot plays this many matches through the real pointer")
		->check(CLI::Range(1, 100000));
	app.add_flag("--bot-noise", o.botNoise, "With --autoplay: the bot's pointer wanders at random between its moves");
	app.add_flag("--bot-rescue", o.botRescue, "With --autoplay: after a match's first loss the bot takes the rescue and plays on");
	app.add_option("--input", o.input, "Timed input events to play (see docs/cli.md)")->check(CLI::ExistingFile);
	// Zero is refused, so seconds == 0 after parsing means the option was not given.
	app.add_option("--seconds", o.seconds, "Stop after this many seconds of unscaled game time (a pause does not stop it)")
		->check(Seconds);
	app.add_option("--dump", o.dump, "At exit, write a JSON snapshot of every object to this file");
	app.add_option("--screenshot", o.screenshot, "With --seconds and a window: save a PNG of the window, then exit");
	app.add_flag("--validate", o.validate, "Check the content and exit (0 when it is sound)");
	app.add_option("--publisher-email", o.email, "Desktop publisher: the customer-service answer (\"-1\" hides it)");
	app.add_option("--publisher-more-games", o.moreGames, "Desktop publisher: the more-games answer");
	app.add_option("--publisher-policy", o.policy, "Desktop publisher: the privacy-policy answer");
	app.add_option("--publisher-delete-account", o.deleteAccount, "Desktop publisher: the account-deletion answer");
	try
	{
		app.parse(argc, argv);
		// 0 is a valid seed, so the value alone cannot tell whether one was given.
		o.seedGiven = app.count("--seed") > 0;
		// Thrown inside the try, so these rules end in the ParseError handler with exit code 2.
		if(!o.screenshot.empty() && o.seconds <= 0.)
			throw CLI::ValidationError("--screenshot", "needs --seconds, the moment to take it");
		if(!o.screenshot.empty() && o.headless)
			throw CLI::ValidationError("--screenshot", "needs a window; it cannot be used with --headless");
	}
	catch(const CLI::CallForHelp &)
	{
		// CLI11 derives its help and version signals from ParseError, so their handlers must stand
		// before the general one.
		std::cout << app.help();
		result.exitCode = 0;
	}
	catch(const CLI::CallForVersion &)
	{
		std::cout << Version << "\n";
		result.exitCode = 0;
	}
	catch(const CLI::ParseError &error)
	{
		std::cerr << "marchlands: " << error.what() << "\n" << "Run with --help for the options.\n";
		result.exitCode = 2;
	}
	return result;
}

std::string DefaultContentFolder(const char *argv0)
{
	namespace fs = std::filesystem;
	std::error_code ignored;
	// Links are resolved, so a linked program looks beside its real location: /usr/bin/marchlands
	// leads to /usr/share/marchlands. The error code keeps a failed lookup from throwing.
	fs::path exe = fs::weakly_canonical(fs::path(argv0), ignored);
	for(const fs::path &candidate : {exe.parent_path() / "../share/marchlands", fs::path(MARCH_SOURCE_CONTENT)})
		if(fs::exists(candidate / "scene.json", ignored))
			return candidate.lexically_normal().string();
	// Neither folder holds scene.json; the path is returned all the same.
	return MARCH_SOURCE_CONTENT;
}
