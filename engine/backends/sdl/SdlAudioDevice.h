#pragma once
// LIMITATIONS: one SdlAudioDevice at a time (the mixer is global); the main
// thread only.
// DEPENDENCIES: SDL2 (audio), SDL2_mixer, engine_services, engine_core (Log).
//
// The desktop's sound: SDL2_mixer playing the content's clips for the
// game's AudioSources. A looping source plays as music (streamed, one at a
// time: a second looping source takes the music over); every other source
// plays on a mixer channel of its own, so a second Play restarts the clip on
// that channel instead of layering a copy. Channels are handed out as sources
// start and reused once their clip has ended, so the channel count is the
// most sources ever sounding at once.
//
// Clips are <sounds>/<clip>.wav (or .ogg), read once on first use. A clip
// without a file is logged once and stays silent.
//
// When no audio device opens (no sound card, CI) the device logs one line
// and behaves as SilentAudioDevice: every source plays as far as the game
// can tell, and nothing is heard. SDL_AUDIODRIVER=dummy runs the real mixer
// without a sound card.

#include "engine/platform/services/AudioDevice.h"
#include "engine/platform/services/SilentAudioDevice.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class SdlSubsystem;

class SdlAudioDevice : public AudioDevice {
public:
	/// Opens the default output; never fails (see above).
	explicit SdlAudioDevice(std::filesystem::path soundsFolder);
	~SdlAudioDevice() override;
	SdlAudioDevice(const SdlAudioDevice &) = delete;
	SdlAudioDevice &operator=(const SdlAudioDevice &) = delete;

	void Play(AudioSourceId source, const std::string &clip, bool loop, float volume, bool muted) override;
	void Stop(AudioSourceId source) override;
	void SetVolume(AudioSourceId source, float volume) override;
	void SetMute(AudioSourceId source, bool muted) override;
	bool IsPlaying(AudioSourceId source) const override;
	void SetSuspended(bool suspended) override;

	/// No device opened: everything goes to the silent stand-in.
	bool Silent() const { return silent != nullptr; }
	/// Mixer channels allocated for effects.
	int ChannelCount() const;
	/// The level the mixer plays the source at, 0..1: 0 while muted or not
	/// playing.
	float Level(AudioSourceId source) const;

private:
	struct Source {
		bool music = false;
		// Effects: the channel; -1 for none.
		int channel = -1;
		float volume = 1.f;
		bool muted = false;
	};

	Mix_Chunk *Effect(const std::string &clip);
	_Mix_Music *Music(const std::string &clip);
	/// The file of a clip, or empty (logged once) when there is none.
	std::string FileOf(const std::string &clip);
	/// The clip's file, read within MostSoundBytes and with its WAV chunks
	/// inside its bytes; false (logged) when it may not be played.
	bool ReadClip(const std::string &clip, const std::string &path, std::string &bytes);
	int ChannelFor(AudioSourceId source);
	void Apply(const Source &source) const;

	std::filesystem::path folder;
	std::unique_ptr<SdlSubsystem> audio;
	std::unique_ptr<SilentAudioDevice> silent;
	// Null for clips that failed to load, so they are tried once.
	std::map<std::string, Mix_Chunk *> effects;
	std::map<std::string, _Mix_Music *> music;
	// A music track streams from its file's bytes for as long as it lives.
	std::map<std::string, std::string> musicBytes;
	std::map<AudioSourceId, Source> sources;
	// Which source each channel was last given to.
	std::vector<AudioSourceId> channelOwners;
	AudioSourceId musicOwner = 0;
	bool hasMusicOwner = false;
};

} // namespace engine
