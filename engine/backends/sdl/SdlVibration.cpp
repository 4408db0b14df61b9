/*
 * Opens the first haptic device that can rumble at construction and plays one fixed pulse on it
 * per Emit; without one, Emit does nothing.
 */
#include "engine/backends/sdl/SdlVibration.h"

#include "engine/backends/sdl/SdlSubsystem.h"
#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {

namespace {

// Strong enough to feel on a gamepad, short like a phone's tick.
constexpr float Strength = .6f;

} // namespace

SdlVibration::SdlVibration()
	: subsystem(std::make_unique<SdlSubsystem>(SDL_INIT_HAPTIC))
{
	if(!subsystem->Ok())
		return;
	for(int index = 0; index < SDL_NumHaptics() && !haptic; ++index)
	{
		haptic = SDL_HapticOpen(index);
		if(haptic && SDL_HapticRumbleInit(haptic) != 0)
		{
			SDL_HapticClose(haptic);
			// Null again, so the loop goes on to the next device.
			haptic = nullptr;
		}
	}
	if(haptic)
		Log().info("vibration: rumble on {}", SDL_HapticName(SDL_HapticIndex(haptic)));
}

SdlVibration::~SdlVibration()
{
	// The destructor body runs before the subsystem member is destroyed, so the device is closed
	// first.
	if(haptic)
		SDL_HapticClose(haptic);
}

void SdlVibration::Emit()
{
	if(haptic)
		SDL_HapticRumblePlay(haptic, Strength, PulseMilliseconds);
}

} // namespace engine
