#include "engine/backends/web/WebLog.h"

#include "engine/core/Log.h"

#include <emscripten.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>

#include <memory>
#include <mutex>

namespace engine {

namespace {

// clang-format off
EM_JS(void, ConsoleWrite, (int level, const char *text), {
	const line = UTF8ToString(text);
	if(level <= 1)
		console.debug(line);
	else if(level == 2)
		console.info(line);
	else if(level == 3)
		console.warn(line);
	else
		console.error(line);
});
// clang-format on

struct ConsoleSink : spdlog::sinks::base_sink<std::mutex> {
protected:
	void sink_it_(const spdlog::details::log_msg &msg) override
	{
		spdlog::memory_buf_t line;
		formatter_->format(msg, line);
		// The formatter ends the line; the console adds its own.
		std::size_t size = line.size();
		while(size && (line[size - 1] == '\n' || line[size - 1] == '\r'))
			--size;
		line.resize(size);
		line.push_back('\0');
		// spdlog's levels: trace 0, debug 1, info 2, warn 3, error 4, critical 5.
		ConsoleWrite(static_cast<int>(msg.level), line.data());
	}
	void flush_() override {}
};

} // namespace

void UseConsoleLog()
{
	auto sink = std::make_shared<ConsoleSink>();
	// The console shows the level and its own time; the log keeps the game's clock.
	sink->set_pattern("[%H:%M:%S.%e] %v");
	auto &sinks = Log().sinks();
	sinks.clear();
	sinks.push_back(std::move(sink));
}

} // namespace engine
