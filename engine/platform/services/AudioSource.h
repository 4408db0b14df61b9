#pragma once
// A sound on a scene object: one clip at a time, by content id. Put one on
// anything that makes a sound (a tower's shot, the menu music) and call Play
// from game code or a binding. The sound goes to the world's AudioDevice
// service; a world without one is silent, which is what tests and the
// headless runner want, so no call here fails for want of a device.
//
// Play on a playing source restarts the clip instead of layering a second
// copy, so a burst of hits stays one effect. Mute and volume reach a playing
// clip at once; clip and loop apply from the next Play. The clip stops when
// the source or its object is deactivated or destroyed.

#include "engine/core/GameObject.h"
#include "engine/platform/services/AudioDevice.h"

#include <string>
#include <utility>

namespace engine {

class AudioSource : public Component {
public:
	static constexpr const char *ClassName = "AudioSource";
	static void Describe(ClassBuilder<AudioSource> &b);

	/// Starts the clip from its beginning, restarting it when it plays. Does
	/// nothing (with a warning) while the source is inactive or has no clip.
	void Play();
	void Stop();
	/// False with no device, after Stop, and once a clip without loop ends.
	bool IsPlaying() const;

	/// Content id of the clip, such as "sfx/arrow_hit".
	const std::string &Clip() const { return clip; }
	void SetClip(std::string value) { clip = std::move(value); }
	bool Loop() const { return loop; }
	void SetLoop(bool value) { loop = value; }
	bool Mute() const { return mute; }
	void SetMute(bool value);
	/// 0..1; 1 is the clip's own level.
	float Volume() const { return volume; }
	/// Clamped to 0..1; GameError for a value that is not a number, and the
	/// volume stays as it was.
	void SetVolume(float value);
	/// Play each time the source becomes active and enabled.
	bool PlayOnAwake() const { return playOnAwake; }
	void SetPlayOnAwake(bool value) { playOnAwake = value; }

	/// The id this source has on the device.
	AudioSourceId Id() const;

protected:
	void OnEnable() override;
	void OnDisable() override;

private:
	AudioDevice *Device() const;
	// Content may hold any number; the device only ever sees 0..1.
	float DeviceVolume() const;

	std::string clip;
	bool loop = false;
	bool mute = false;
	float volume = 1.f;
	bool playOnAwake = false;
};

} // namespace engine
