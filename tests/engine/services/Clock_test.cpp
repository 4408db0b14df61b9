// Local date and time: text in the locale's form and back, spans, the fake.
#include "engine/core/Error.h"
#include "engine/platform/services/FakeClock.h"
#include "engine/platform/services/SystemClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace engine;
using ::testing::HasSubstr;

namespace {

using DT = LocalDateTime;

// Years the classic locale's two-digit form can hold, and the edges of a day,
// a month, a leap year and the epoch.
const DT RoundTripCases[] = {
	{2024, 3, 9, 23, 5, 7},
	{2024, 2, 29, 0, 0, 0},
	{2023, 12, 31, 23, 59, 59},
	{2000, 1, 1, 12, 0, 0},
	{1969, 12, 31, 23, 59, 59},
	{1970, 1, 1, 0, 0, 0},
	{2068, 6, 15, 1, 2, 3},
};

TEST(ClockText, ClassicLocaleWritesShortDateAndLongTime)
{
	FakeClock clock;
	EXPECT_EQ(clock.Format({2024, 3, 9, 23, 5, 7}), "03/09/24 23:05:07");
	EXPECT_EQ(clock.Format({1999, 12, 31, 0, 0, 1}), "12/31/99 00:00:01");
}

// Two-digit years pivot between 68 and 69, so 1969 is written 69 and 2068 is written 68, the two
// ends of the hundred years this form can tell apart. Parse returns an optional, so a refused text
// also fails the comparison with the value.
TEST(ClockText, ParseReadsBackWhatFormatWrote)
{
	FakeClock clock;
	for(const DT &value : RoundTripCases)
	{
		std::string text = clock.Format(value);
		EXPECT_EQ(clock.Parse(text), value) << text;
	}
}

TEST(ClockText, SystemClockRoundTripsItsOwnReadingInTheUserLocale)
{
	SystemClock clock;
	// Read once and kept: a second reading could fall in the next second and differ from the text.
	// Validity is asserted first because Format throws on a date that does not exist.
	DT now = clock.Now();
	ASSERT_TRUE(now.Valid()) << now;
	std::string text = clock.Format(now);
	EXPECT_EQ(clock.Parse(text), now) << text;
}

TEST(ClockText, AnotherInstalledLocaleRoundTripsInItsOwnForm)
{
	// Each of these writes four-digit years, so the far year holds too.
	std::optional<std::locale> found;
	std::string name;
	// The first candidate found wins, and found is left empty if the last one fails too, which the
	// skip below relies on before found is dereferenced.
	for(const char *candidate : {"de_DE.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8"})
		if((found = Clock::FindLocale(candidate)))
		{
			name = candidate;
			break;
		}
	if(!found)
		GTEST_SKIP() << "none of de_DE.UTF-8, en_US.UTF-8, fr_FR.UTF-8 is installed";

	FakeClock local({2024, 1, 1, 0, 0, 0}, *found);
	FakeClock classic;
	for(const DT &value : RoundTripCases)
	{
		std::string text = local.Format(value);
		// Without this check, a locale that wrote the classic form would still round trip and
		// prove nothing.
		EXPECT_NE(text, classic.Format(value)) << name << " wrote the classic form";
		EXPECT_EQ(local.Parse(text), value) << name << ": " << text;
		// The text up to the first blank is the date alone. Parse must refuse it, not fill in
		// midnight.
		std::string dateOnly = text.substr(0, text.find(' '));
		EXPECT_EQ(local.Parse(dateOnly), std::nullopt) << name << ": " << dateOnly;
	}
	// The classic form would write this year as 99 and read it back as 1999.
	DT far{2099, 12, 31, 12, 30, 0};
	EXPECT_EQ(local.Parse(local.Format(far)), far) << name;
}

TEST(ClockText, ParseRejectsAnythingButTheWholeForm)
{
	FakeClock clock;
	const char *rejected[] = {
		"",
		"garbage",
		"03/09/24",
		"03/09/24 23:05",
		"03/09/24 23:05:07x",
		"03/09/24 23:05:07 ",
		"03/09/24 23:05:07 03/09/24",
		"2024-03-09 23:05:07",
		"13/01/24 10:00:00",
		"00/10/24 10:00:00",
		"02/30/24 10:00:00",
		"02/29/23 10:00:00",
		"03/09/24 24:00:00",
		"03/09/24 23:60:00",
		"03/09/24 23:05:60",
		// Fields Format never writes this way: the first was read as the
		// year 124, 1,900 years of absence.
		"01/01/124 11:04:00",
		"01/01/2024 11:04:00",
		"1/1/24 1:4:0",
		" 03/09/24 23:05:07",
		"03/09/24  23:05:07",
	};
	// The quotes in the message make the empty text and a leading or trailing blank visible.
	for(const char *text : rejected)
		EXPECT_EQ(clock.Parse(text), std::nullopt) << '"' << text << '"';
}

TEST(ClockText, FormatRefusesADayThatDoesNotExist)
{
	// Unlike Parse, which answers nullopt, Format throws, and its message must name the refused
	// date.
	FakeClock clock;
	EXPECT_THAT([&] { clock.Format({2023, 2, 29, 0, 0, 0}); },
		::testing::ThrowsMessage<GameError>(HasSubstr("2023-02-29 00:00:00")));
}

TEST(ClockLocale, AMissingLocaleIsReportedAndTheUserLocaleFallsBack)
{
	EXPECT_EQ(Clock::FindLocale("xx_NOWHERE.UTF-8"), std::nullopt);

	// A user locale the machine lacks: std::locale("") throws for it.
	const char *saved = std::getenv("LC_ALL");
	// Copied before setenv, which may invalidate the text getenv points to. Afterwards saved only
	// tells whether the variable was set at all, so that an unset one is removed again and not
	// left empty.
	std::string previous = saved ? saved : "";
	// LC_ALL outranks the other locale variables, so setting it alone is enough. It is put back
	// before the checks because the environment is shared by the whole process.
	setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
	std::locale fallback = Clock::UserLocale();
	if(saved)
		setenv("LC_ALL", previous.c_str(), 1);
	else
		unsetenv("LC_ALL");

	EXPECT_EQ(fallback, std::locale::classic());
	EXPECT_EQ(SystemClock(fallback).Format({2024, 3, 9, 23, 5, 7}), "03/09/24 23:05:07");
}

TEST(TimeSpan, CountsCalendarSecondsEitherWay)
{
	struct Case {
		const char *name;
		DT start;
		DT end;
		std::int64_t seconds;
	};
	const Case cases[] = {
		{"same day", {2024, 5, 1, 8, 0, 0}, {2024, 5, 1, 9, 30, 0}, 5400},
		{"over midnight", {2024, 5, 1, 23, 30, 0}, {2024, 5, 2, 0, 15, 0}, 2700},
		{"back over midnight", {2024, 5, 2, 0, 15, 0}, {2024, 5, 1, 23, 30, 0}, -2700},
		{"over a month end", {2024, 1, 31, 23, 0, 0}, {2024, 2, 1, 1, 0, 0}, 7200},
		{"over a leap day", {2024, 2, 28, 12, 0, 0}, {2024, 3, 1, 12, 0, 0}, 2 * 86400},
		{"no leap day", {2023, 2, 28, 12, 0, 0}, {2023, 3, 1, 12, 0, 0}, 86400},
		{"over new year", {2023, 12, 31, 23, 59, 59}, {2024, 1, 1, 0, 0, 0}, 1},
		{"over the epoch", {1969, 12, 31, 23, 0, 0}, {1970, 1, 1, 1, 0, 0}, 7200},
		{"none", {2024, 5, 1, 8, 0, 0}, {2024, 5, 1, 8, 0, 0}, 0},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		// The result is end minus start, so an earlier end gives a negative count: 00:15 back to
		// 23:30 is -2700. The next line runs the sum the other way and must land on end exactly.
		EXPECT_EQ(SecondsBetween(c.start, c.end), c.seconds);
		EXPECT_EQ(LocalDateTime::FromSeconds(c.start.ToSeconds() + c.seconds), c.end);
	}
	// The fraction and the sign are kept: -2700 / 3600 is -0.75, where whole-number division would
	// give 0.
	EXPECT_DOUBLE_EQ(TotalMinutes(-2700), -45.);
	EXPECT_DOUBLE_EQ(TotalHours(-2700), -0.75);
	EXPECT_DOUBLE_EQ(TotalHours(2 * 86400), 48.);
}

TEST(TimeSpan, SecondsFromTheEpochMapToTheCalendar)
{
	EXPECT_EQ(LocalDateTime::FromSeconds(0), (DT{1970, 1, 1, 0, 0, 0}));
	// Days must be rounded down, not towards zero: -1 is day -1 at second 86399, hence 23:59:59.
	EXPECT_EQ(LocalDateTime::FromSeconds(-1), (DT{1969, 12, 31, 23, 59, 59}));
	EXPECT_EQ(LocalDateTime::FromSeconds(951782400), (DT{2000, 2, 29, 0, 0, 0}));
	// One more than a signed 32-bit count can hold, so the seconds have to be 64-bit throughout.
	EXPECT_EQ((DT{2038, 1, 19, 3, 14, 8}).ToSeconds(), 2147483648LL);
	EXPECT_THROW((void)(DT{2023, 2, 29, 0, 0, 0}).ToSeconds(), GameError);
	// Some 12,700 years after the epoch: out of range is an error, not a wrapped or clamped date.
	EXPECT_THROW((void)LocalDateTime::FromSeconds(400000000000LL), GameError);
}

TEST(FakeClock, StandsStillUntilMoved)
{
	FakeClock clock({2024, 12, 31, 23, 0, 0});
	EXPECT_EQ(clock.Now(), clock.Now());

	clock.Advance(2 * 3600);
	EXPECT_EQ(clock.Now(), (DT{2025, 1, 1, 1, 0, 0}));
	// Moves add up from the current reading: 01:00 less three hours is 22:00, back in the old
	// year.
	clock.Advance(-3 * 3600);
	EXPECT_EQ(clock.Now(), (DT{2024, 12, 31, 22, 0, 0}));
	clock.Set({2030, 6, 1, 9, 0, 0});
	EXPECT_EQ(clock.Now(), (DT{2030, 6, 1, 9, 0, 0}));
}

TEST(FakeClock, RefusesATimeThatDoesNotExistAndKeepsItsReading)
{
	FakeClock clock({2024, 6, 1, 9, 0, 0});
	const DT bad[] = {{2024, 6, 31, 9, 0, 0}, {2024, 0, 1, 9, 0, 0}, {2024, 6, 1, 25, 0, 0}, {0, 6, 1, 9, 0, 0}};
	for(const DT &value : bad)
	{
		EXPECT_THAT([&] { clock.Set(value); }, ::testing::ThrowsMessage<GameError>(HasSubstr(value.ToIso())));
		// Checked after each refusal, so a Set that stored the value before validating it would be
		// caught.
		EXPECT_EQ(clock.Now(), (DT{2024, 6, 1, 9, 0, 0}));
	}
}

} // namespace
