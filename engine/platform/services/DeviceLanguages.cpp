/*
 * Scans a locale name up to its first separator, lowering letters on the way.
 */
#include "engine/platform/services/DeviceLanguages.h"

#include <cctype>

namespace engine {

std::string DeviceLanguages::LanguageOf(const std::string &locale)
{
	std::string language;
	for(char c : locale)
	{
		if(c == '-' || c == '_' || c == '.' || c == '@')
			break;
		// One stray character rejects the whole name: "e1_US" gives "".
		if(!std::isalpha(static_cast<unsigned char>(c)))
			return std::string();
		language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	}
	// "C.UTF-8" is already cut to "c" here.
	if(language == "c" || language == "posix")
		return std::string();
	return language;
}

} // namespace engine
