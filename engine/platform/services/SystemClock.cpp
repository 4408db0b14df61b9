#include "engine/platform/services/SystemClock.h"

#include "engine/core/Error.h"

#include <chrono>
#include <ctime>

namespace engine {

SystemClock::SystemClock() : Clock(UserLocale())
{
}

SystemClock::SystemClock(std::locale textLocale) : Clock(std::move(textLocale))
{
}

LocalDateTime SystemClock::Now() const
{
	std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
	std::tm fields{};
	// localtime is not reentrant; the _r form is on every target we build for.
	Require(localtime_r(&now, &fields) != nullptr, "the system clock cannot be read as local time");
	// A leap second reads as the last second of its minute.
	return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min,
		fields.tm_sec > 59 ? 59 : fields.tm_sec};
}

} // namespace engine
