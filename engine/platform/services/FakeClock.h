#pragma once
// A clock that stands still until a test moves it, for timers that span days
// (a reward due tomorrow, energy that refills overnight) without waiting. It
// formats and parses exactly like SystemClock; the locale is the classic one
// unless a test asks for another, so text checks do not depend on the
// machine that runs them.

#include "engine/platform/services/Clock.h"

#include <cstdint>

namespace engine {

class FakeClock : public Clock {
public:
	/// GameError when start is not Valid.
	explicit FakeClock(LocalDateTime start = {2024, 1, 1, 12, 0, 0}, std::locale textLocale = std::locale::classic());

	LocalDateTime Now() const override { return now; }
	/// GameError naming the value when it is not Valid; the clock keeps its
	/// reading then.
	void Set(const LocalDateTime &value);
	/// Moves the clock by seconds; negative moves it back, as a player who
	/// turns the phone's clock back would.
	void Advance(std::int64_t seconds);

private:
	LocalDateTime now;
};

} // namespace engine
