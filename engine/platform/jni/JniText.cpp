/*
 * Converts text between UTF-8 and UTF-16 and copies UTF-16 units into and out of Java strings,
 * keeping no state between calls. Text bound for Java goes through ToUtf16 and then ToJava;
 * FromJava makes the return trip by copying the units and finishing with ToUtf8. The two
 * directions treat bad input differently: ToUtf16 stops and answers false, while ToUtf8
 * substitutes a character and carries on.
 */
#include "engine/platform/jni/JniText.h"

namespace engine {

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool IsContinuation(unsigned char byte)
{
	return (byte & 0xC0) == 0x80;
}

void AppendUtf8(std::string &out, char32_t c)
{
	if(c < 0x80)
		out += static_cast<char>(c);
	else if(c < 0x800)
	{
		out += static_cast<char>(0xC0 | (c >> 6));
		out += static_cast<char>(0x80 | (c & 0x3F));
	}
	else if(c < 0x10000)
	{
		out += static_cast<char>(0xE0 | (c >> 12));
		out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (c & 0x3F));
	}
	else
	{
		out += static_cast<char>(0xF0 | (c >> 18));
		out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
		out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (c & 0x3F));
	}
}

} // namespace

bool JniText::ToUtf16(std::string_view utf8, std::u16string &out)
{
	out.clear();
	// One unit per byte is the most that can be needed: one byte gives one unit, and four bytes
	// give two.
	out.reserve(utf8.size());
	std::size_t i = 0;
	while(i < utf8.size())
	{
		unsigned char lead = static_cast<unsigned char>(utf8[i]);
		std::size_t length = 0;
		char32_t c = 0;
		// The least value that needs this many bytes. C0 AF decodes to 0x2F, below 0x80, so it is
		// refused.
		char32_t smallest = 0;
		if(lead < 0x80)
		{
			out += static_cast<char16_t>(lead);
			++i;
			continue;
		}
		if((lead & 0xE0) == 0xC0)
		{
			length = 2;
			c = lead & 0x1F;
			smallest = 0x80;
		}
		else if((lead & 0xF0) == 0xE0)
		{
			length = 3;
			c = lead & 0x0F;
			smallest = 0x800;
		}
		else if((lead & 0xF8) == 0xF0)
		{
			length = 4;
			c = lead & 0x07;
			smallest = 0x10000;
		}
		else
			return false;
		// Must come before the loop, which reads up to utf8[i + length - 1]. The subtraction
		// cannot wrap, as i is below the size.
		if(utf8.size() - i < length)
			return false;
		for(std::size_t k = 1; k < length; ++k)
		{
			unsigned char next = static_cast<unsigned char>(utf8[i + k]);
			if(!IsContinuation(next))
				return false;
			// Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
			c = (c << 6) | (next & 0x3F);
		}
		// Overlong forms and encoded surrogates are not UTF-8, and Java would
		// hand a surrogate back as half of a different character.
		if(c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
			return false;
		if(c < 0x10000)
			out += static_cast<char16_t>(c);
		else
		{
			// Leaves 20 bits, ten for each surrogate: U+1F600 becomes 0xF600, which gives D83D and
			// DE00.
			c -= 0x10000;
			out += static_cast<char16_t>(0xD800 | (c >> 10));
			out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
		}
		i += length;
	}
	return true;
}

std::string JniText::ToUtf8(std::u16string_view utf16)
{
	std::string out;
	out.reserve(utf16.size());
	for(std::size_t i = 0; i < utf16.size(); ++i)
	{
		char32_t c = utf16[i];
		// A high surrogate without a low one after it falls to the next branch, and the unit after
		// it is then read on its own.
		if(c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF)
		{
			c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
			++i;
		}
		else if(c >= 0xD800 && c <= 0xDFFF)
			c = Replacement;
		AppendUtf8(out, c);
	}
	return out;
}

std::string JniText::FromJava(JNIEnv *env, jstring text)
{
	if(!text)
		return {};
	jsize length = env->GetStringLength(text);
	std::u16string units(static_cast<std::size_t>(length), u'\0');
	// jchar and char16_t are both unsigned 16-bit; the region copy makes no
	// reference to release, unlike GetStringChars.
	static_assert(sizeof(jchar) == sizeof(char16_t));
	env->GetStringRegion(text, 0, length, reinterpret_cast<jchar *>(units.data()));
	return ToUtf8(units);
}

jstring JniText::ToJava(JNIEnv *env, std::u16string_view text)
{
	return env->NewString(reinterpret_cast<const jchar *>(text.data()), static_cast<jsize>(text.size()));
}

} // namespace engine
