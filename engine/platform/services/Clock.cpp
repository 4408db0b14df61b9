#include "engine/platform/services/Clock.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"

#include <chrono>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

// Short date and long time; the one form both directions use.
constexpr const char *TextForm = "%x %X";
// The parser stops without failing when the text ends early ("03/09/24"
// passes as midnight), so Parse appends this marker and demands it after the
// time: text cut short then fails on the marker. Not a space, so trailing
// blanks cannot match it either.
constexpr char EndMarker = '\x1f';

std::tm ToTm(const LocalDateTime &value)
{
	using namespace std::chrono;
	year_month_day date = year(value.year) / month(static_cast<unsigned>(value.month))
		/ day(static_cast<unsigned>(value.day));
	sys_days days(date);
	std::tm fields{};
	fields.tm_year = value.year - 1900;
	fields.tm_mon = value.month - 1;
	fields.tm_mday = value.day;
	fields.tm_hour = value.hour;
	fields.tm_min = value.minute;
	fields.tm_sec = value.second;
	// Some locales name the weekday in their short date.
	fields.tm_wday = static_cast<int>(weekday(days).c_encoding());
	fields.tm_yday = static_cast<int>((days - sys_days(date.year() / January / 1)).count());
	fields.tm_isdst = -1;
	return fields;
}

} // namespace

std::string Clock::Format(const LocalDateTime &value) const
{
	Require(value.Valid(), "cannot format a date and time that does not exist: " + value.ToIso());
	std::tm fields = ToTm(value);
	std::ostringstream out;
	out.imbue(locale);
	out << std::put_time(&fields, TextForm);
	return out.str();
}

std::optional<LocalDateTime> Clock::Parse(const std::string &text) const
{
	std::tm fields{};
	std::istringstream in(text + EndMarker);
	in.imbue(locale);
	const std::string form = std::string(TextForm) + EndMarker;
	in >> std::get_time(&fields, form.c_str());
	if(in.fail() || in.peek() != std::char_traits<char>::eof())
		return std::nullopt;
	LocalDateTime value{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min,
		fields.tm_sec};
	// The parser checks each field alone; "02/31" and a leap second get by it.
	if(!value.Valid())
		return std::nullopt;
	// It also takes what Format never writes: a year of three or four digits
	// where the form has two ("01/01/124" is the year 124, which Format writes
	// as 2024), fields without their zeros, blanks before a field.
	if(Format(value) != text)
		return std::nullopt;
	return value;
}

std::locale Clock::UserLocale()
{
	try
	{
		return std::locale("");
	}
	catch(const std::runtime_error &error)
	{
		Log().info("the user's locale is not available ({}); dates use the classic form", error.what());
		return std::locale::classic();
	}
}

std::optional<std::locale> Clock::FindLocale(const std::string &name)
{
	try
	{
		return std::locale(name);
	}
	catch(const std::runtime_error &)
	{
		return std::nullopt;
	}
}

} // namespace engine
