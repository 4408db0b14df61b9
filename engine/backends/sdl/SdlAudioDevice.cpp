#include "engine/backends/sdl/SdlAudioDevice.h"

#include "engine/backends/sdl/SdlSubsystem.h"
#include "engine/content/ArtFile.h"
#include "engine/core/FolderName.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <utility>

namespace engine {

namespace {

constexpr int Frequency = 44100;
// About 23 ms at 44.1 kHz: short enough that a tap's click is not late.
constexpr int ChunkSamples = 1024;

// Rounds to the mixer's whole steps of 0..128: a volume of 0.5 gives 64, 0.3 gives 38 (from 38.4),
// and 1.7 is held to 128.
int MixerLevel(float volume, bool muted)
{
	return muted ? 0 : static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// The shipped music is 0.9 MB; a few minutes of it at the mixer's rate fit.
constexpr std::size_t MostSoundBytes = 16u << 20;

// Why a RIFF WAV's chunks run past its bytes; empty when they do not (or it
// is not a RIFF file, which the mixer judges). A 3 kB file whose data chunk
// claimed 4 GB had SDL allocate the 4 GB before reading a byte.
std::string WavChunksProblem(const std::string &bytes)
{
	if(bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
		return {};
	// Little-endian, as RIFF stores it. The unsigned char step keeps a byte of 0x80 or more from
	// being sign-extended over the higher ones.
	auto word = [&](std::size_t at) {
		return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]))
			| static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8
			| static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16
			| static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
	};
	for(std::size_t at = 12; at + 8 <= bytes.size();)
	{
		const std::uint32_t length = word(at + 4);
		// Compared with what is left rather than added to the position, so a huge length cannot
		// wrap; the loop's condition keeps the subtraction from going below zero. In 50 bytes, a
		// chunk at 12 has 30 left, so a claim of 31 is reported.
		if(length > bytes.size() - at - 8)
			return "its \"" + bytes.substr(at, 4) + "\" chunk claims " + std::to_string(length) + " bytes, but "
				+ std::to_string(bytes.size() - at - 8) + " follow";
		// Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14. A
		// missing last pad byte only ends the loop.
		at += 8 + static_cast<std::size_t>(length) + (length & 1u);
	}
	return {};
}

bool IsFile(const std::filesystem::path &path)
{
	// The error_code form answers false for an unreadable path instead of throwing.
	std::error_code error;
	return std::filesystem::is_regular_file(path, error);
}

} // namespace

SdlAudioDevice::SdlAudioDevice(std::filesystem::path soundsFolder)
	: folder(std::move(soundsFolder)), audio(std::make_unique<SdlSubsystem>(SDL_INIT_AUDIO))
{
	std::string why;
	if(!audio->Ok())
		why = audio->Error();
	else if(Mix_OpenAudio(Frequency, MIX_DEFAULT_FORMAT, 2, ChunkSamples) != 0)
		why = Mix_GetError();
	if(!why.empty())
	{
		Log().warn("audio: no sound device opened ({}); the game runs silent", why);
		// From here on a set silent pointer is what the other methods test before touching the
		// mixer.
		audio.reset();
		silent = std::make_unique<SilentAudioDevice>();
		return;
	}
	// Channels are handed out per source; the mixer's default eight would
	// let a ninth effect steal one.
	Mix_AllocateChannels(0);
}

SdlAudioDevice::~SdlAudioDevice()
{
	if(silent)
		return;
	// Order matters: playback halts before the clips are freed, and the clips go before the mixer
	// closes. The members outlive this body, so the music's bytes and the audio subsystem are
	// still there throughout.
	Mix_HaltChannel(-1);
	Mix_HaltMusic();
	for(auto &[clip, chunk] : effects)
		if(chunk)
			Mix_FreeChunk(chunk);
	for(auto &[clip, track] : music)
		if(track)
			Mix_FreeMusic(track);
	Mix_CloseAudio();
}

void SdlAudioDevice::SetSuspended(bool suspended)
{
	if(silent)
		return;
	// The mixer's output is the legacy device: pausing it stops the callback,
	// so a minimised window neither sounds nor spends time mixing.
	SDL_PauseAudio(suspended ? 1 : 0);
}

void SdlAudioDevice::Play(AudioSourceId source, const std::string &clip, bool loop, float volume, bool muted)
{
	if(silent)
	{
		silent->Play(source, clip, loop, volume, muted);
		return;
	}
	// For an effect this keeps the record and its channel, which ChannelFor then hands back; a
	// music record is erased and starts afresh below.
	Stop(source);
	// The reference stays good while other records are erased below, since a map's entries do not
	// move.
	Source &state = sources[source];
	state.music = loop;
	state.volume = volume;
	state.muted = muted;
	if(loop)
	{
		state.channel = -1;
		Mix_Music *track = Music(clip);
		if(!track || Mix_PlayMusic(track, -1) != 0)
		{
			// Without a record the source reads as not playing. When the clip could not be loaded,
			// music of another source plays on and keeps its owner.
			sources.erase(source);
			return;
		}
		// The music this replaces belonged to another source, which now
		// has stopped.
		if(hasMusicOwner && musicOwner != source)
			sources.erase(musicOwner);
		musicOwner = source;
		hasMusicOwner = true;
	}
	else
	{
		Mix_Chunk *chunk = Effect(clip);
		if(!chunk)
		{
			sources.erase(source);
			return;
		}
		state.channel = ChannelFor(source);
		if(Mix_PlayChannel(state.channel, chunk, 0) < 0)
			Log().warn("audio: cannot play \"{}\": {}", clip, Mix_GetError());
	}
	// A mixer channel keeps the level of whatever played on it before, so the level is set at
	// every start.
	Apply(state);
}

void SdlAudioDevice::Stop(AudioSourceId source)
{
	if(silent)
	{
		silent->Stop(source);
		return;
	}
	auto found = sources.find(source);
	if(found == sources.end())
		return;
	const Source &state = found->second;
	if(state.music)
	{
		// Only the owner may halt the music, as the mixer has a single music stream.
		if(hasMusicOwner && musicOwner == source)
		{
			Mix_HaltMusic();
			hasMusicOwner = false;
		}
		sources.erase(found);
	}
	// The channel stays this source's until another one needs it.
	else if(state.channel >= 0 && channelOwners[static_cast<std::size_t>(state.channel)] == source)
		Mix_HaltChannel(state.channel);
}

void SdlAudioDevice::SetVolume(AudioSourceId source, float volume)
{
	if(silent)
	{
		silent->SetVolume(source, volume);
		return;
	}
	// A source without a record is left alone; its next Play brings its own volume.
	if(auto found = sources.find(source); found != sources.end())
	{
		found->second.volume = volume;
		Apply(found->second);
	}
}

void SdlAudioDevice::SetMute(AudioSourceId source, bool muted)
{
	if(silent)
	{
		silent->SetMute(source, muted);
		return;
	}
	if(auto found = sources.find(source); found != sources.end())
	{
		// The volume is kept apart from the mute, so unmuting brings back the latest one, even if
		// it was set while muted.
		found->second.muted = muted;
		Apply(found->second);
	}
}

bool SdlAudioDevice::IsPlaying(AudioSourceId source) const
{
	if(silent)
		return silent->IsPlaying(source);
	auto found = sources.find(source);
	if(found == sources.end())
		return false;
	const Source &state = found->second;
	if(state.music)
		return hasMusicOwner && musicOwner == source && Mix_PlayingMusic();
	// The record outlives the clip, so the mixer is asked whether the channel still sounds.
	return state.channel >= 0 && channelOwners[static_cast<std::size_t>(state.channel)] == source
		&& Mix_Playing(state.channel);
}

int SdlAudioDevice::ChannelCount() const
{
	return silent ? 0 : Mix_AllocateChannels(-1);
}

float SdlAudioDevice::Level(AudioSourceId source) const
{
	if(silent || !IsPlaying(source))
		return 0.f;
	const Source &state = sources.at(source);
	// An argument of -1 reads the level without changing it.
	int level = state.music ? Mix_VolumeMusic(-1) : Mix_Volume(state.channel, -1);
	return static_cast<float>(level) / MIX_MAX_VOLUME;
}

Mix_Chunk *SdlAudioDevice::Effect(const std::string &clip)
{
	auto found = effects.find(clip);
	if(found != effects.end())
		return found->second;
	Mix_Chunk *chunk = nullptr;
	std::string bytes;
	if(std::string path = FileOf(clip); !path.empty() && ReadClip(clip, path, bytes))
	{
		// Decoded whole: the bytes may go once it is made.
		chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
		if(!chunk)
			Log().warn("audio: the clip \"{}\" ({}) cannot be read: {}", clip, path, Mix_GetError());
	}
	// A failure is stored as null too, so its file is not searched for or logged again.
	effects.emplace(clip, chunk);
	return chunk;
}

Mix_Music *SdlAudioDevice::Music(const std::string &clip)
{
	auto found = music.find(clip);
	if(found != music.end())
		return found->second;
	Mix_Music *track = nullptr;
	std::string bytes;
	if(std::string path = FileOf(clip); !path.empty() && ReadClip(clip, path, bytes))
	{
		// Moved to its lasting place before the track opens, because the track keeps a pointer
		// into these bytes. Adding other clips does not move a map's entry.
		std::string &kept = musicBytes[clip] = std::move(bytes);
		track = Mix_LoadMUS_RW(SDL_RWFromConstMem(kept.data(), static_cast<int>(kept.size())), 1);
		if(!track)
		{
			Log().warn("audio: the music \"{}\" ({}) cannot be read: {}", clip, path, Mix_GetError());
			musicBytes.erase(clip);
		}
	}
	music.emplace(clip, track);
	return track;
}

std::string SdlAudioDevice::FileOf(const std::string &clip)
{
	if(!StaysInFolder(clip))
	{
		Log().warn("audio: the clip \"{}\" may not leave the sound folder; it stays silent", clip);
		return {};
	}
	for(const char *extension : {".wav", ".ogg"})
	{
		// The extension is appended, so a dot in the clip's name survives; .wav wins when both
		// files exist.
		std::filesystem::path path = folder / (clip + extension);
		if(IsFile(path))
			return path.string();
	}
	Log().warn("audio: no file for the clip \"{}\" ({}.wav or .ogg in {}); it stays silent", clip, clip,
		folder.string());
	return {};
}

bool SdlAudioDevice::ReadClip(const std::string &clip, const std::string &path, std::string &bytes)
{
	std::string problem = ReadSmallFile(path, MostSoundBytes, bytes);
	// An .ogg passes here, since only RIFF WAVE data is checked.
	if(problem.empty())
		problem = WavChunksProblem(bytes);
	if(problem.empty())
		return true;
	Log().error("audio: the clip \"{}\": {} {}; it stays silent", clip, path, problem);
	bytes.clear();
	return false;
}

// Prefers the source's own channel, even if it still sounds, then the first idle one, and grows
// the mixer only when all are busy: with channels 0 and 1 sounding, a third source gets 2. The
// owners' table must stay as long as the mixer's channel count, which is why the constructor
// starts it at zero.
int SdlAudioDevice::ChannelFor(AudioSourceId source)
{
	Source &state = sources[source];
	if(state.channel >= 0 && channelOwners[static_cast<std::size_t>(state.channel)] == source)
		return state.channel;
	for(std::size_t channel = 0; channel < channelOwners.size(); ++channel)
	{
		if(Mix_Playing(static_cast<int>(channel)))
			continue;
		// Its last owner has finished; it gets a channel again when it plays.
		AudioSourceId previous = channelOwners[channel];
		// A previous owner now playing music keeps its record, because that record no longer
		// describes this channel.
		if(auto found = sources.find(previous); previous != source && found != sources.end() && !found->second.music)
			sources.erase(found);
		channelOwners[channel] = source;
		return static_cast<int>(channel);
	}
	channelOwners.push_back(source);
	Mix_AllocateChannels(static_cast<int>(channelOwners.size()));
	return static_cast<int>(channelOwners.size()) - 1;
}

void SdlAudioDevice::Apply(const Source &state) const
{
	int level = MixerLevel(state.volume, state.muted);
	if(state.music)
		Mix_VolumeMusic(level);
	else if(state.channel >= 0)
		Mix_Volume(state.channel, level);
}

} // namespace engine
