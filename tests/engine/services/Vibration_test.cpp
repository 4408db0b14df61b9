// The player's vibration switch, and what the fake counts.
#include "engine/platform/services/FakeVibration.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Pulses the fake through its Vibration interface, once before switching off, twice while off and
// once after switching on, so both counts end at two.
TEST(Vibration, TheSwitchSwallowsPulsesWhileOff)
{
	FakeVibration motor;
	Vibration &vibration = motor;
	EXPECT_TRUE(vibration.Enabled());

	vibration.Pulse();
	vibration.SetEnabled(false);
	vibration.Pulse();
	vibration.Pulse();
	EXPECT_FALSE(vibration.Enabled());
	vibration.SetEnabled(true);
	vibration.Pulse();

	EXPECT_EQ(motor.Delivered(), 2);
	EXPECT_EQ(motor.SwallowedCount(), 2);
}

} // namespace
