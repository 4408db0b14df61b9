/*
 * Turns SDL's locale list into strings in the same order, "pt" with "BR" becoming "pt_BR"; no list
 * gives an empty result.
 */
#include "engine/backends/sdl/SdlLocales.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {

DeviceLanguages SdlPreferredLanguages()
{
	DeviceLanguages languages;
	SDL_Locale *locales = SDL_GetPreferredLocales();
	if(!locales)
	{
		Log().info("the device names no language ({})", SDL_GetError());
		return languages;
	}
	for(const SDL_Locale *locale = locales; locale->language; ++locale)
		languages.preferred.push_back(
			std::string(locale->language) + (locale->country ? std::string("_") + locale->country : std::string()));
	// The strings were copied above, so the list can go.
	SDL_free(locales);
	return languages;
}

} // namespace engine
