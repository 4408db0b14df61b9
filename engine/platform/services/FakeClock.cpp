/*
 * Keeps one reading that Set validates and Advance recomputes through a count of seconds.
 */
#include "engine/platform/services/FakeClock.h"

#include "engine/core/Error.h"

namespace engine {

FakeClock::FakeClock(LocalDateTime start, std::locale textLocale) : Clock(std::move(textLocale))
{
	Set(start);
}

void FakeClock::Set(const LocalDateTime &value)
{
	Require(value.Valid(), "a fake clock cannot be set to a time that does not exist: " + value.ToIso());
	now = value;
}

void FakeClock::Advance(std::int64_t seconds)
{
	// A result outside the supported years throws before the assignment.
	now = LocalDateTime::FromSeconds(now.ToSeconds() + seconds);
}

} // namespace engine
