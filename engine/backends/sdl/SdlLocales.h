#pragma once
// LIMITATIONS: read once, when asked; a change of the device's language
// while the game runs is seen at the next start.
// DEPENDENCIES: SDL2 (locale), engine_services.
//
// The player's languages as SDL reports them: the desktop's LANGUAGE, LC_ALL,
// LC_MESSAGES or LANG, the browser's navigator.languages under Emscripten.
// Each entry is "language" or "language_COUNTRY". SDL needs no init for it.

#include "engine/platform/services/DeviceLanguages.h"

namespace engine {

DeviceLanguages SdlPreferredLanguages();

} // namespace engine
