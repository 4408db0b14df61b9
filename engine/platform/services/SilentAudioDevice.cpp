/*
 * An entry in the map is what makes a source count as playing: Play puts it there, Stop removes
 * it, and the other methods look it up.
 */
#include "engine/platform/services/SilentAudioDevice.h"

namespace engine {

void SilentAudioDevice::Play(AudioSourceId source, const std::string &clip, bool loop, float volume, bool muted)
{
	// Restarting a source replaces its whole state, earlier volume and mute included.
	playing.insert_or_assign(source, Playing{clip, loop, volume, muted});
}

void SilentAudioDevice::Stop(AudioSourceId source)
{
	playing.erase(source);
}

void SilentAudioDevice::SetVolume(AudioSourceId source, float volume)
{
	// For a source that is not playing the volume is dropped, not kept for its next Play.
	auto it = playing.find(source);
	if(it != playing.end())
		it->second.volume = volume;
}

void SilentAudioDevice::SetMute(AudioSourceId source, bool muted)
{
	auto it = playing.find(source);
	if(it != playing.end())
		it->second.muted = muted;
}

bool SilentAudioDevice::IsPlaying(AudioSourceId source) const
{
	return playing.count(source) != 0;
}

const SilentAudioDevice::Playing *SilentAudioDevice::Find(AudioSourceId source) const
{
	auto it = playing.find(source);
	return it == playing.end() ? nullptr : &it->second;
}

} // namespace engine
