#pragma once
// The phone's own clock and the player's locale: the Clock service of the
// game and the desktop build. Tests use FakeClock instead.

#include "engine/platform/services/Clock.h"

namespace engine {

class SystemClock : public Clock {
public:
	/// Formats and parses in the player's locale (Clock::UserLocale).
	SystemClock();
	/// Formats and parses in the given locale.
	explicit SystemClock(std::locale textLocale);

	LocalDateTime Now() const override;
};

} // namespace engine
