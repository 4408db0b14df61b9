#pragma once
// The local date and time, as a world service (world.SetService<Clock>).
// Game code reads Now for timers that run while the game is closed (daily
// rewards, energy refills) and shows or stores a reading as text with Format
// and Parse. The text is the locale's own short date and long time, as the
// phone would print them, and Parse reads back exactly what Format writes.
//
// Where the locale writes a two-digit year (the classic "C" locale does),
// text only holds the years 1969 to 2068; Parse puts "69".."99" in the 1900s.
// Store readings as seconds (LocalDateTime::ToSeconds) when they must last.

#include "engine/platform/services/LocalDateTime.h"

#include <locale>
#include <optional>
#include <string>
#include <utility>

namespace engine {

class Clock {
public:
	virtual ~Clock() = default;

	/// The current local reading.
	virtual LocalDateTime Now() const = 0;

	/// Short date, a space, long time with seconds, in this clock's locale:
	/// "03/09/24 23:05:07" in "C", "09.03.2024 23:05:07" in German.
	/// GameError naming the value when it is not Valid.
	std::string Format(const LocalDateTime &value) const;
	/// The reading in text of Format's form, or nothing when the text is not
	/// exactly that: unreadable, followed by anything, or naming a day that
	/// does not exist.
	std::optional<LocalDateTime> Parse(const std::string &text) const;
	const std::locale &Locale() const { return locale; }

	/// The player's locale from the environment, or the classic one when it
	/// is not installed (common on phones and in containers).
	static std::locale UserLocale();
	/// The named locale ("de_DE.UTF-8"), or nothing when it is not installed.
	static std::optional<std::locale> FindLocale(const std::string &name);

protected:
	explicit Clock(std::locale textLocale) : locale(std::move(textLocale)) {}

private:
	std::locale locale;
};

} // namespace engine
