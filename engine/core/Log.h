#pragma once
// The engine's log: one spdlog logger, "march", writing to standard error.
// Tests install a capture (LogCapture) to check that a failure was reported;
// callers name the object and component a line is about, so a line in a
// crowded frame can be traced back to its source.

#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

/// The process-wide logger. Created on first use with a stderr sink.
spdlog::logger &Log();

/// Sets the minimum level from its name ("trace", "debug", "info", "warn",
/// "error", "critical", "off"). Returns false for an unknown name.
bool SetLogLevel(const std::string &name);

/// While alive, records every line (level and text) written to the log, in
/// addition to the normal sinks. Not nested: the newest capture wins.
class LogCapture {
public:
	struct Line {
		spdlog::level::level_enum level;
		std::string text;
	};

	LogCapture();
	~LogCapture();
	LogCapture(const LogCapture &) = delete;
	LogCapture &operator=(const LogCapture &) = delete;

	std::vector<Line> Lines() const;
	/// Number of lines at warn level or above whose text contains the given part.
	int Count(const std::string &part, spdlog::level::level_enum atLeast = spdlog::level::warn) const;
	void Clear();

private:
	struct Sink;
	std::shared_ptr<Sink> sink;
};

} // namespace engine
