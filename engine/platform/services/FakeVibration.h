#pragma once
// The vibration service of tests: counts the pulses that reached the motor
// and the ones the player's switch swallowed, so a test can tell "the game
// never asked" from "the game asked while vibration was off".

#include "engine/platform/services/Vibration.h"

namespace engine {

class FakeVibration : public Vibration {
public:
	/// Pulses that would have reached the motor.
	int Delivered() const { return delivered; }
	/// Pulses asked for while the switch was off.
	int SwallowedCount() const { return swallowed; }

protected:
	void Emit() override { ++delivered; }
	void Swallowed() override { ++swallowed; }

private:
	int delivered = 0;
	int swallowed = 0;
};

} // namespace engine
