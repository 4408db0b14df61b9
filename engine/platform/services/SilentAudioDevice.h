#pragma once
// The device used when no sound device opens (a phone with audio taken by a
// call, the headless runner): every source behaves as if it played, so game
// logic that waits on IsPlaying or restarts effects runs the same, but nothing
// is heard. Clip lengths are unknown here, so a clip without loop plays until
// it is stopped.

#include "engine/platform/services/AudioDevice.h"

#include <map>
#include <string>

namespace engine {

class SilentAudioDevice : public AudioDevice {
public:
	/// The state of one playing source.
	struct Playing {
		std::string clip;
		bool loop = false;
		float volume = 1.f;
		bool muted = false;
	};

	void Play(AudioSourceId source, const std::string &clip, bool loop, float volume, bool muted) override;
	void Stop(AudioSourceId source) override;
	void SetVolume(AudioSourceId source, float volume) override;
	void SetMute(AudioSourceId source, bool muted) override;
	bool IsPlaying(AudioSourceId source) const override;

	/// What the source is playing, or null when it is silent.
	const Playing *Find(AudioSourceId source) const;
	/// Number of sources playing now.
	std::size_t PlayingCount() const { return playing.size(); }

private:
	std::map<AudioSourceId, Playing> playing;
};

} // namespace engine
