#pragma once
// LIMITATIONS: not thread-safe; create and destroy on the main thread.
// DEPENDENCIES: SDL2.
//
// Holds SDL subsystems open for as long as an object that needs them lives.
// SDL counts SDL_InitSubSystem calls per subsystem, so the window, the audio
// device and the offscreen target can each hold their own; the last one to
// go also runs SDL_Quit, which frees what SDL keeps between subsystems.

#include <cstdint>
#include <string>

namespace engine {

class SdlSubsystem {
public:
	/// Starts the SDL_INIT_* flags given; 0 holds SDL itself only. Ok()
	/// tells whether it worked, Error() why not.
	explicit SdlSubsystem(std::uint32_t flags);
	~SdlSubsystem();
	SdlSubsystem(const SdlSubsystem &) = delete;
	SdlSubsystem &operator=(const SdlSubsystem &) = delete;

	bool Ok() const { return ok; }
	/// SDL's reason when starting failed; empty otherwise.
	const std::string &Error() const { return error; }

private:
	std::uint32_t flags;
	bool ok = false;
	std::string error;
};

} // namespace engine
