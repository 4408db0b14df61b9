#pragma once
// LIMITATIONS: the device is chosen once, when this is made; one plugged in
// later is not used.
// DEPENDENCIES: SDL2 (haptic), engine_services.
//
// Vibration on the desktop: a 50 ms rumble on the first haptic device SDL
// finds (a gamepad, a phone running the SDL build), nothing where there is
// none, which is most desktops.

#include "engine/platform/services/Vibration.h"

#include <memory>

struct _SDL_Haptic;

namespace engine {

class SdlSubsystem;

class SdlVibration : public Vibration {
public:
	/// How long one pulse rumbles, as on Android.
	static constexpr unsigned PulseMilliseconds = 50;

	SdlVibration();
	~SdlVibration() override;
	SdlVibration(const SdlVibration &) = delete;
	SdlVibration &operator=(const SdlVibration &) = delete;

	/// A rumble-capable device was found.
	bool HasMotor() const { return haptic != nullptr; }

protected:
	void Emit() override;

private:
	std::unique_ptr<SdlSubsystem> subsystem;
	_SDL_Haptic *haptic = nullptr;
};

} // namespace engine
