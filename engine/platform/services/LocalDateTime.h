#pragma once
// A wall-clock reading in the player's time zone, to the second: what the
// phone shows, and what the game stores for "last daily reward" or "next
// free chest". Spans between two readings count calendar seconds and ignore
// daylight-saving shifts, which is what those timers want: a reward promised
// for 24 hours later comes at the same clock time the next day.

#include <compare>
#include <cstdint>
#include <ostream>
#include <string>

namespace engine {

struct LocalDateTime {
	/// Gregorian, 1..9999, for example 2024.
	int year = 1970;
	/// 1..12.
	int month = 1;
	/// 1..31, within the month's length.
	int day = 1;
	/// 0..23.
	int hour = 0;
	/// 0..59.
	int minute = 0;
	/// 0..59; leap seconds are not represented.
	int second = 0;

	/// Every field is in range and the day exists in that month and year.
	bool Valid() const;
	/// Seconds since 1970-01-01 00:00:00 of the same calendar, negative
	/// before it. GameError naming the value when it is not Valid.
	std::int64_t ToSeconds() const;
	/// The reading that many calendar seconds after 1970-01-01 00:00:00;
	/// GameError when that falls outside the years 1 to 9999.
	static LocalDateTime FromSeconds(std::int64_t seconds);
	/// "2024-03-09 23:05:07", for logs and test output; not for players,
	/// who see Clock::Format.
	std::string ToIso() const;

	bool operator==(const LocalDateTime &) const = default;
	/// Chronological.
	auto operator<=>(const LocalDateTime &) const = default;
};

std::ostream &operator<<(std::ostream &out, const LocalDateTime &value);

/// Seconds from start to end: negative when end is earlier.
std::int64_t SecondsBetween(const LocalDateTime &start, const LocalDateTime &end);
/// A span in seconds as minutes, fractions kept (90 s is 1.5).
double TotalMinutes(std::int64_t seconds);
/// A span in seconds as hours, fractions kept (5400 s is 1.5).
double TotalHours(std::int64_t seconds);

} // namespace engine
