#pragma once
// What a sound backend does for the game: play one clip per source, stop it,
// and change its volume or mute while it plays. AudioSource components are
// the only callers; they find the device as a world service. SDL_mixer backs
// it on phones and the desktop, SilentAudioDevice when no device opens, and
// FakeAudioDevice records the calls in tests.

#include <cstdint>
#include <string>

namespace engine {

/// Names one AudioSource for the life of the process; never reused.
using AudioSourceId = std::uint64_t;

class AudioDevice {
public:
	virtual ~AudioDevice() = default;

	/// Starts clip (a content id such as "sfx/arrow_hit") on the source,
	/// replacing whatever the source was playing. volume is 0..1.
	virtual void Play(AudioSourceId source, const std::string &clip, bool loop, float volume, bool muted) = 0;
	/// Stops the source; nothing happens when it is not playing.
	virtual void Stop(AudioSourceId source) = 0;
	/// 0..1, applied at once to the playing clip.
	virtual void SetVolume(AudioSourceId source, float volume) = 0;
	/// A muted clip keeps playing silently, so unmuting resumes mid-clip.
	virtual void SetMute(AudioSourceId source, bool muted) = 0;
	/// False once a clip without loop has played to its end.
	virtual bool IsPlaying(AudioSourceId source) const = 0;
	/// While the application is away the output stops, clips keep their
	/// place and resume with it; volumes and mutes are untouched.
	virtual void SetSuspended(bool suspended) { (void)suspended; }
};

} // namespace engine
