#pragma once
// Text between the game and Java. The game's strings are UTF-8; Java's are
// UTF-16. JNI's own "UTF" functions use modified UTF-8, which spells
// characters outside the BMP (emoji, rare CJK) and NUL differently and makes
// a checked Android JVM abort on ordinary UTF-8, so text crosses as UTF-16
// code units and is converted here.

#include <jni.h>

#include <string>
#include <string_view>

namespace engine {

class JniText {
public:
	/// Converts UTF-8 to UTF-16. False when the text is not valid UTF-8
	/// (a stray or missing continuation byte, an overlong form, a surrogate
	/// or a value past U+10FFFF); out then holds the part before the fault.
	static bool ToUtf16(std::string_view utf8, std::u16string &out);
	/// Converts UTF-16 to UTF-8. A lone surrogate, which Java strings may
	/// hold, becomes U+FFFD.
	static std::string ToUtf8(std::u16string_view utf16);

	/// A Java string's text as UTF-8; empty for a null reference. Makes no
	/// local reference and cannot raise a Java exception for a live string.
	static std::string FromJava(JNIEnv *env, jstring text);
	/// A new local reference to a Java string, or null with a Java exception
	/// pending (out of memory).
	static jstring ToJava(JNIEnv *env, std::u16string_view text);
};

} // namespace engine
