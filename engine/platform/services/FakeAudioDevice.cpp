/*
 * Appends each audio command to a list as an AudioCall, then runs the SilentAudioDevice version
 * with the same arguments so that the playing state follows. The Make functions build these
 * records and can also build the values a test expects, which the defaulted == compares field by
 * field.
 */
#include "engine/platform/services/FakeAudioDevice.h"

#include <utility>

namespace engine {

AudioCall AudioCall::MakePlay(AudioSourceId source, std::string clip, bool loop, float volume, bool muted)
{
	// The values follow the order in which AudioCall declares its fields. Swapping loop and muted
	// there would still compile but mix them up here.
	return {Kind::Play, source, std::move(clip), loop, volume, muted};
}

AudioCall AudioCall::MakeStop(AudioSourceId source)
{
	// Starting from the defaults matters because == also compares the fields a Stop does not use.
	AudioCall call;
	call.kind = Kind::Stop;
	call.source = source;
	return call;
}

AudioCall AudioCall::MakeSetVolume(AudioSourceId source, float volume)
{
	AudioCall call;
	call.kind = Kind::SetVolume;
	call.source = source;
	call.volume = volume;
	return call;
}

AudioCall AudioCall::MakeSetMute(AudioSourceId source, bool muted)
{
	AudioCall call;
	call.kind = Kind::SetMute;
	call.source = source;
	call.muted = muted;
	return call;
}

std::ostream &operator<<(std::ostream &out, const AudioCall &call)
{
	switch(call.kind)
	{
		case AudioCall::Kind::Play:
			// Flags print as 0 or 1 unless the stream has boolalpha set: Play(7, "sfx/arrow_hit",
			// loop=0, volume=0.5, muted=1).
			return out << "Play(" << call.source << ", \"" << call.clip << "\", loop=" << call.loop
				<< ", volume=" << call.volume << ", muted=" << call.muted << ")";
		case AudioCall::Kind::Stop:
			return out << "Stop(" << call.source << ")";
		case AudioCall::Kind::SetVolume:
			return out << "SetVolume(" << call.source << ", " << call.volume << ")";
		case AudioCall::Kind::SetMute:
			return out << "SetMute(" << call.source << ", " << call.muted << ")";
	}
	return out << "?";
}

void FakeAudioDevice::Play(AudioSourceId source, const std::string &clip, bool loop, float volume, bool muted)
{
	calls.push_back(AudioCall::MakePlay(source, clip, loop, volume, muted));
	// The class name is needed: a plain Play would call this override again without end.
	SilentAudioDevice::Play(source, clip, loop, volume, muted);
}

void FakeAudioDevice::Stop(AudioSourceId source)
{
	// Recorded whether or not the source is playing, so a Stop on an idle source shows up too.
	calls.push_back(AudioCall::MakeStop(source));
	SilentAudioDevice::Stop(source);
}

void FakeAudioDevice::SetVolume(AudioSourceId source, float volume)
{
	calls.push_back(AudioCall::MakeSetVolume(source, volume));
	SilentAudioDevice::SetVolume(source, volume);
}

void FakeAudioDevice::SetMute(AudioSourceId source, bool muted)
{
	calls.push_back(AudioCall::MakeSetMute(source, muted));
	SilentAudioDevice::SetMute(source, muted);
}

void FakeAudioDevice::Finish(AudioSourceId source)
{
	// Naming the base class bypasses the override above, which would have added a Stop to the
	// list.
	SilentAudioDevice::Stop(source);
}

} // namespace engine
