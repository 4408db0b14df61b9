#pragma once
// The audio device of tests: it keeps the playing state like the silent
// device and records every command in the order the game gave it, so a test
// can check what was asked ("restart the hit effect", "mute the music")
// rather than what was heard. IsPlaying is answered from the state and not
// recorded: it changes nothing, and recording it would tie tests to how
// often a component happens to ask.

#include "engine/platform/services/SilentAudioDevice.h"

#include <ostream>
#include <string>
#include <vector>

namespace engine {

/// One recorded command. Fields a command does not carry keep their defaults.
struct AudioCall {
	enum class Kind { Play, Stop, SetVolume, SetMute };

	Kind kind = Kind::Play;
	AudioSourceId source = 0;
	std::string clip;
	bool loop = false;
	float volume = 0.f;
	bool muted = false;

	static AudioCall MakePlay(AudioSourceId source, std::string clip, bool loop, float volume, bool muted);
	static AudioCall MakeStop(AudioSourceId source);
	static AudioCall MakeSetVolume(AudioSourceId source, float volume);
	static AudioCall MakeSetMute(AudioSourceId source, bool muted);

	bool operator==(const AudioCall &) const = default;
};

/// Readable failure output in tests.
std::ostream &operator<<(std::ostream &out, const AudioCall &call);

class FakeAudioDevice : public SilentAudioDevice {
public:
	void Play(AudioSourceId source, const std::string &clip, bool loop, float volume, bool muted) override;
	void Stop(AudioSourceId source) override;
	void SetVolume(AudioSourceId source, float volume) override;
	void SetMute(AudioSourceId source, bool muted) override;

	void SetSuspended(bool suspended) override { isSuspended = suspended; }
	bool Suspended() const { return isSuspended; }

	/// Every command so far, oldest first.
	const std::vector<AudioCall> &Calls() const { return calls; }
	void ClearCalls() { calls.clear(); }
	/// Ends a clip as if it had played to its end; not a command, so not
	/// recorded.
	void Finish(AudioSourceId source);

private:
	std::vector<AudioCall> calls;
	bool isSuspended = false;
};

} // namespace engine
