#pragma once
// The command line of the marchlands program. Parse fills Options or says
// what was wrong; see docs/cli.md.

#include <cstdint>
#include <optional>
#include <string>

struct Options {
	std::string profile;
	std::string content;
	std::uint64_t seed = 0;
	bool seedGiven = false;
	std::string logLevel = "info";
	bool headless = false;
	int autoplay = 0;
	bool botNoise = false;
	bool botRescue = false;
	std::string input;
	double seconds = 0.;
	std::string dump;
	std::string screenshot;
	bool validate = false;
	/// Service answers of the desktop publisher layer.
	std::string email = "-1";
	std::string moreGames = "-1";
	std::string policy = "-1";
	std::string deleteAccount = "-1";
};

struct ParseResult {
	/// Set when the program should exit at once with this code (help,
	/// version, or a bad value: 2).
	std::optional<int> exitCode;
	Options options;
};

ParseResult ParseOptions(int argc, char **argv);

/// The content folder next to the program when installed, else the source
/// tree's; the first that holds scene.json.
std::string DefaultContentFolder(const char *argv0);
