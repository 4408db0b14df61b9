// UTF-8 to UTF-16 and back, as text crosses into Java: every plane, and
// every way a byte string can fail to be UTF-8.
#include "engine/platform/jni/JniText.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

TEST(JniText, ConvertsEveryPlaneBothWays)
{
	struct Case {
		std::string utf8;
		std::u16string utf16;
	};
	const Case cases[] = {
		{"", u""},
		{"march", u"march"},
		{std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
		{"\xC3\xA9", u"\u00E9"},
		{"\xDF\xBF", u"\u07FF"},
		{"关卡", u"\u5173\u5361"},
		{"\xEF\xBF\xBF", u"\uFFFF"},
		{"🏰", u"\xD83C\xDFF0"},
		{"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.utf8);
		std::u16string utf16;
		EXPECT_TRUE(JniText::ToUtf16(c.utf8, utf16));
		EXPECT_EQ(utf16, c.utf16);
		EXPECT_EQ(JniText::ToUtf8(c.utf16), c.utf8);
	}
}

TEST(JniText, RefusesWhatIsNotUtf8)
{
	const char *cases[] = {
		"\x80",              // continuation without a lead
		"ab\xC3",            // cut short
		"\xE5\x85",          // cut short, three bytes
		"\xE5\x85x",         // a lead followed by a plain byte
		"\xC0\xAF",          // overlong '/'
		"\xE0\x80\xAF",      // overlong, three bytes
		"\xF0\x82\x82\xAC",  // overlong, four bytes
		"\xED\xA0\x80",      // a surrogate
		"\xF4\x90\x80\x80",  // past U+10FFFF
		"\xF8\x88\x80\x80\x80", // five-byte form
		"\xFF",
	};
	for(const char *text : cases)
	{
		SCOPED_TRACE(text);
		std::u16string utf16;
		EXPECT_FALSE(JniText::ToUtf16(text, utf16));
	}
}

TEST(JniText, ALoneSurrogateBecomesTheReplacementCharacter)
{
	const std::u16string cases[] = {u"\xD800", u"a\xDC00z", u"\xDBFF", u"\xDC00\xD800"};
	const std::string expected[] = {"\xEF\xBF\xBD", "a\xEF\xBF\xBDz", "\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"};
	for(std::size_t i = 0; i < std::size(cases); ++i)
		EXPECT_EQ(JniText::ToUtf8(cases[i]), expected[i]) << "case " << i;
}

} // namespace
