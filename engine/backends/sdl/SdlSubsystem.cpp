/*
 * Pairs each subsystem start with its stop, and counts holders, failed ones included, so the last
 * destructor runs SDL_Quit.
 */
#include "engine/backends/sdl/SdlSubsystem.h"

#include <SDL.h>

namespace engine {

namespace {

int holders = 0;

} // namespace

SdlSubsystem::SdlSubsystem(std::uint32_t flags)
	: flags(flags)
{
	++holders;
	ok = SDL_InitSubSystem(flags) == 0;
	if(!ok)
		error = SDL_GetError();
}

SdlSubsystem::~SdlSubsystem()
{
	if(ok)
		SDL_QuitSubSystem(flags);
	if(--holders == 0)
		SDL_Quit();
}

} // namespace engine
