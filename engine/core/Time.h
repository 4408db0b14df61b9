#pragma once
// The world's clocks. Scaled time drives fixed steps, routine waits, delayed
// calls and tweens, so a time scale of 0 freezes all of them; unscaled time
// keeps running for whatever must move during a pause.

#include <cstdint>

namespace engine {

struct Time {
	/// Seconds of scaled time since the world began.
	double time = 0.;
	double unscaledTime = 0.;
	/// Scaled seconds of the current frame; the fixed step inside fixed steps.
	float deltaTime = 0.f;
	float unscaledDeltaTime = 0.f;
	float timeScale = 1.f;
	/// The fixed physics step, usually 0.02 s.
	float fixedDeltaTime = 0.02f;
	/// A long frame is shortened to this, so a stall does not turn into a
	/// burst of catch-up steps.
	float maximumDeltaTime = 1.f / 3.f;
	double fixedTime = 0.;
	std::uint64_t frameCount = 0;
	bool inFixedStep = false;
};

} // namespace engine
