/*
 * Builds one shared logger on first use, and both the level setter and the captures reach it
 * through Log(). A capture adds its own sink to that logger when constructed and removes the same
 * pointer when destroyed, so lines go to stderr and to the capture alike. Lines, Count and Clear
 * then work on the stored copies under the sink's linesMutex.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>

namespace engine {

struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
	std::vector<Line> lines;
	mutable std::mutex linesMutex;

protected:
	// Runs only for lines that pass the logger's level, so at the default info a debug line is not
	// captured. The text is copied because the payload is only a view.
	void sink_it_(const spdlog::details::log_msg &msg) override
	{
		std::lock_guard lock(linesMutex);
		lines.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
	}
	void flush_() override {}
};

spdlog::logger &Log()
{
	static std::shared_ptr<spdlog::logger> logger = [] {
		auto created = std::make_shared<spdlog::logger>("march", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
		created->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
		created->set_level(spdlog::level::info);
		return created;
	}();
	return *logger;
}

bool SetLogLevel(const std::string &name)
{
	auto level = spdlog::level::from_str(name);
	// from_str maps unknown names to "off"; only accept "off" when asked for.
	if(level == spdlog::level::off && name != "off")
		return false;
	Log().set_level(level);
	return true;
}

LogCapture::LogCapture() : sink(std::make_shared<Sink>())
{
	Log().sinks().push_back(sink);
}

LogCapture::~LogCapture()
{
	auto &sinks = Log().sinks();
	sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

std::vector<LogCapture::Line> LogCapture::Lines() const
{
	std::lock_guard lock(sink->linesMutex);
	return sink->lines;
}

int LogCapture::Count(const std::string &part, spdlog::level::level_enum atLeast) const
{
	std::lock_guard lock(sink->linesMutex);
	// Levels ascend in severity; an empty part matches any text.
	return static_cast<int>(std::count_if(sink->lines.begin(), sink->lines.end(), [&](const Line &line) {
		return line.level >= atLeast && line.text.find(part) != std::string::npos;
	}));
}

void LogCapture::Clear()
{
	std::lock_guard lock(sink->linesMutex);
	sink->lines.clear();
}

} // namespace engine
