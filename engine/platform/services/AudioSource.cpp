/*
 * Holds a sound's settings on a component and turns them into commands for the world's
 * AudioDevice, which is looked up again for each call. Setters store their value first and tell
 * the device only while the clip plays; Play sends the stored settings together. OnEnable and
 * OnDisable start and stop the clip through the same device and id.
 */
#include "engine/platform/services/AudioSource.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::Describe(ClassBuilder<AudioSource> &b)
{
	b.Field("clip", &AudioSource::clip);
	b.Field("loop", &AudioSource::loop);
	b.Field("mute", &AudioSource::mute);
	b.Field("volume", &AudioSource::volume);
	b.Field("playOnAwake", &AudioSource::playOnAwake);
	b.Method("Play", &AudioSource::Play);
	b.Method("Stop", &AudioSource::Stop);
	b.Method("SetMute", &AudioSource::SetMute);
	b.Method("SetVolume", &AudioSource::SetVolume);
}

void AudioSource::Play()
{
	if(!IsActiveAndEnabled())
	{
		Log().warn("{}: Play ignored, the source is not active and enabled", LogName());
		return;
	}
	if(clip.empty())
	{
		Log().warn("{}: Play ignored, the source has no clip", LogName());
		return;
	}
	AudioDevice *device = Device();
	if(!device)
		return;
	// A restart reaches the device as Stop and then Play, so a device that records its commands
	// shows both.
	if(device->IsPlaying(Id()))
		device->Stop(Id());
	device->Play(Id(), clip, loop, DeviceVolume(), mute);
}

void AudioSource::Stop()
{
	if(AudioDevice *device = Device())
		device->Stop(Id());
}

bool AudioSource::IsPlaying() const
{
	AudioDevice *device = Device();
	return device && device->IsPlaying(Id());
}

void AudioSource::SetMute(bool value)
{
	mute = value;
	AudioDevice *device = Device();
	if(device && device->IsPlaying(Id()))
		device->SetMute(Id(), mute);
}

void AudioSource::SetVolume(float value)
{
	// Checked before the assignment because std::clamp would let NaN through: its comparisons are
	// all false.
	Require(!std::isnan(value), LogName() + ": volume must be a number between 0 and 1, got NaN");
	volume = std::clamp(value, 0.f, 1.f);
	AudioDevice *device = Device();
	if(device && device->IsPlaying(Id()))
		device->SetVolume(Id(), volume);
}

AudioSourceId AudioSource::Id() const
{
	// The handle is unique among live components and its generation changes
	// when a slot is reused, so a new source never inherits an old one's id.
	Slots::Id handle = HandleId();
	// Generation 3 with index 5 gives 0x300000005. The cast comes first so that the shift is done
	// in 64 bits.
	return (static_cast<AudioSourceId>(handle.generation) << 32u) | handle.index;
}

void AudioSource::OnEnable()
{
	// Play makes its own checks, so an empty clip here only logs a warning.
	if(playOnAwake)
		Play();
}

void AudioSource::OnDisable()
{
	// Destruction disables first, so this also covers a destroyed source.
	AudioDevice *device = Device();
	// Unlike Stop, this sends no command when the clip has already ended.
	if(device && device->IsPlaying(Id()))
		device->Stop(Id());
}

AudioDevice *AudioSource::Device() const
{
	return GetWorld().TryService<AudioDevice>();
}

float AudioSource::DeviceVolume() const
{
	// A stored 1.5 is sent as 1, while the field keeps 1.5.
	return std::clamp(volume, 0.f, 1.f);
}

} // namespace engine
