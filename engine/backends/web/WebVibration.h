#pragma once
// LIMITATIONS: the browser build only; phones whose browser has no
// navigator.vibrate (iOS Safari) stay still.
// DEPENDENCIES: Emscripten, engine_services.
//
// Vibration in the browser: one 50 ms navigator.vibrate pulse, as on Android.

#include "engine/platform/services/Vibration.h"

namespace engine {

class WebVibration : public Vibration {
protected:
	void Emit() override;
};

} // namespace engine
