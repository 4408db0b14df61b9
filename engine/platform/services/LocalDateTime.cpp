/*
 * Converts between calendar fields and a count of seconds, leaving month lengths and leap years to
 * std::chrono. ToSeconds refuses invalid fields and FromSeconds refuses counts outside the
 * supported years, so within those bounds each undoes the other. The span helpers build on that
 * count.
 */
#include "engine/platform/services/LocalDateTime.h"

#include "engine/core/Error.h"

#include <chrono>
#include <cstdio>

namespace engine {

namespace {

constexpr std::int64_t SecondsPerDay = 86400;

std::chrono::year_month_day Date(const LocalDateTime &value)
{
	return std::chrono::year(value.year) / std::chrono::month(static_cast<unsigned>(value.month))
		/ std::chrono::day(static_cast<unsigned>(value.day));
}

// Floor division: a negative count of seconds belongs to the day before.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor)
{
	std::int64_t quotient = value / divisor;
	// With a divisor of 86400, -1 divides to 0 with remainder -1, so the result is -1; FromSeconds
	// then has 86399 seconds left, 23:59:59 on 1969-12-31. The adjustment assumes a positive
	// divisor.
	return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

} // namespace

bool LocalDateTime::Valid() const
{
	// The month and day are checked before the casts to unsigned below.
	if(year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
		return false;
	if(hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
		return false;
	// The range checks let 2023-02-29 through; ok() refuses it and accepts 2024-02-29.
	return Date(*this).ok();
}

std::int64_t LocalDateTime::ToSeconds() const
{
	// ToIso does not check the fields itself, so the message can show an invalid value.
	Require(Valid(), "not a valid date and time: " + ToIso());
	std::int64_t days = std::chrono::sys_days(Date(*this)).time_since_epoch().count();
	return days * SecondsPerDay + hour * 3600 + minute * 60 + second;
}

LocalDateTime LocalDateTime::FromSeconds(std::int64_t seconds)
{
	static const std::int64_t first = LocalDateTime{1, 1, 1, 0, 0, 0}.ToSeconds();
	static const std::int64_t last = LocalDateTime{9999, 12, 31, 23, 59, 59}.ToSeconds();
	// Checked before the conversion, because std::chrono::year covers only a limited range.
	Require(seconds >= first && seconds <= last, std::to_string(seconds)
		+ " seconds from 1970 fall outside the years 1 to 9999");
	std::int64_t days = FloorDiv(seconds, SecondsPerDay);
	std::int64_t rest = seconds - days * SecondsPerDay;
	std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(days))};
	LocalDateTime value;
	value.year = static_cast<int>(date.year());
	value.month = static_cast<int>(static_cast<unsigned>(date.month()));
	value.day = static_cast<int>(static_cast<unsigned>(date.day()));
	value.hour = static_cast<int>(rest / 3600);
	value.minute = static_cast<int>(rest % 3600 / 60);
	value.second = static_cast<int>(rest % 60);
	return value;
}

std::string LocalDateTime::ToIso() const
{
	// Six ints of up to 11 characters, five separators and the terminator need 72, so even wild
	// fields fit.
	char text[96];
	std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
	return text;
}

std::ostream &operator<<(std::ostream &out, const LocalDateTime &value)
{
	return out << value.ToIso();
}

std::int64_t SecondsBetween(const LocalDateTime &start, const LocalDateTime &end)
{
	return end.ToSeconds() - start.ToSeconds();
}

double TotalMinutes(std::int64_t seconds)
{
	return static_cast<double>(seconds) / 60.;
}

double TotalHours(std::int64_t seconds)
{
	return static_cast<double>(seconds) / 3600.;
}

} // namespace engine
