// The mixer-backed audio device on SDL's dummy driver (the real mixer, no
// sound card), and its fallback to silence when no device opens.
#include "SdlTestSupport.h"

#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/services/AudioSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

// Drives the device with numbered sources and asks it back whether each plays, how loud, and how
// many effect channels exist. Clips that do not loop take an effect channel, while looping ones
// share the single music stream. The dummy driver is chosen before the first test and the clip
// files are written anew for each one, so both are there when a test builds its device. One test
// swaps the driver name for an unknown one and must put it back.
class SdlAudio : public ::testing::Test {
protected:
	static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

	SdlAudio()
	{
		// Long enough to be playing still whenever a test looks.
		sounds.Write("tone.wav", sdl_test::ToneWav(20.f));
		// The clip id is the path in the folder without .wav: this file is played as "sfx/hit".
		sounds.Write("sfx/hit.wav", sdl_test::ToneWav(20.f));
		sounds.Write("theme.wav", sdl_test::ToneWav(20.f));
	}

	sdl_test::TempFolder sounds;
};

TEST_F(SdlAudio, EffectPlaysOnAChannelOfItsOwn)
{
	SdlAudioDevice device(sounds.Path());
	ASSERT_FALSE(device.Silent());
	EXPECT_EQ(device.ChannelCount(), 0);

	device.Play(1, "tone", false, 1.f, false);
	EXPECT_TRUE(device.IsPlaying(1));
	EXPECT_EQ(device.ChannelCount(), 1);
	EXPECT_FLOAT_EQ(device.Level(1), 1.f);

	device.Play(2, "sfx/hit", false, .5f, false);
	EXPECT_TRUE(device.IsPlaying(1));
	EXPECT_TRUE(device.IsPlaying(2));
	EXPECT_EQ(device.ChannelCount(), 2);
	// The mixer holds volume as a whole number from 0 to 128, so a level may be off by up to one
	// step.
	EXPECT_NEAR(device.Level(2), .5f, 1.f / 128.f);
	EXPECT_FALSE(device.IsPlaying(3));
}

TEST_F(SdlAudio, SecondPlayRestartsOnTheSameChannel)
{
	SdlAudioDevice device(sounds.Path());
	// Declared after the device, the world and its source are destroyed before the device they
	// use.
	World world;
	world.SetService<AudioDevice>(&device);
	auto &source = world.CreateObject("Hit").AddComponent<AudioSource>();
	source.SetClip("tone");

	source.Play();
	source.Play();
	source.Play();
	EXPECT_TRUE(source.IsPlaying());
	EXPECT_EQ(device.ChannelCount(), 1);
}

TEST_F(SdlAudio, MuteAndVolumeReachThePlayingClip)
{
	SdlAudioDevice device(sounds.Path());
	device.Play(1, "tone", false, .8f, false);
	device.SetMute(1, true);
	EXPECT_FLOAT_EQ(device.Level(1), 0.f);
	EXPECT_TRUE(device.IsPlaying(1)) << "a muted clip goes on silently";
	// Set while muted, the volume has to be kept: .25 and not the first .8 must come back on
	// unmuting.
	device.SetVolume(1, .25f);
	EXPECT_FLOAT_EQ(device.Level(1), 0.f) << "still muted";
	device.SetMute(1, false);
	EXPECT_NEAR(device.Level(1), .25f, 1.f / 128.f);

	device.Play(2, "tone", false, 1.f, true);
	EXPECT_FLOAT_EQ(device.Level(2), 0.f) << "muted from the start";
}

TEST_F(SdlAudio, StoppedChannelsAreReusedByLaterSources)
{
	SdlAudioDevice device(sounds.Path());
	device.Play(1, "tone", false, 1.f, false);
	device.Stop(1);
	EXPECT_FALSE(device.IsPlaying(1));
	EXPECT_FLOAT_EQ(device.Level(1), 0.f);
	device.Stop(1);

	device.Play(2, "tone", false, 1.f, false);
	EXPECT_TRUE(device.IsPlaying(2));
	// Source 1's old channel now plays for source 2, which must not make source 1 look alive.
	EXPECT_FALSE(device.IsPlaying(1));
	EXPECT_EQ(device.ChannelCount(), 1);
}

TEST_F(SdlAudio, LoopingSourcePlaysAsMusic)
{
	SdlAudioDevice device(sounds.Path());
	device.Play(7, "theme", true, .5f, false);
	EXPECT_TRUE(device.IsPlaying(7));
	EXPECT_EQ(device.ChannelCount(), 0) << "music needs no effect channel";
	EXPECT_NEAR(device.Level(7), .5f, 1.f / 128.f);
	device.SetMute(7, true);
	EXPECT_FLOAT_EQ(device.Level(7), 0.f);

	// Another looping source takes the music over.
	device.Play(8, "tone", true, 1.f, false);
	EXPECT_TRUE(device.IsPlaying(8));
	EXPECT_FALSE(device.IsPlaying(7));
	device.Stop(8);
	EXPECT_FALSE(device.IsPlaying(8));
}

// The game's own clips (Ogg Vorbis, as tools/sound writes them) play on the
// desktop's mixer, as effects and as the looping music.
TEST_F(SdlAudio, TheGamesClipsPlay)
{
	LogCapture log;
	SdlAudioDevice device(std::filesystem::path(MARCH_SOURCE_DIR) / "content" / "sounds");
	AudioSourceId source = 1;
	for(const char *clip : {"button", "damage", "find_soldier", "go", "war_start"})
	{
		device.Play(source, clip, false, 1.f, false);
		EXPECT_TRUE(device.IsPlaying(source)) << clip;
		++source;
	}
	device.Play(source, "music", true, 1.f, false);
	EXPECT_TRUE(device.IsPlaying(source)) << "music";
	EXPECT_EQ(log.Count("audio"), 0);
}

TEST_F(SdlAudio, ClipWithoutFileStaysSilentAndIsLoggedOnce)
{
	LogCapture log;
	SdlAudioDevice device(sounds.Path());
	device.Play(1, "missing", false, 1.f, false);
	device.Play(1, "missing", false, 1.f, false);
	device.Play(2, "missing_theme", true, 1.f, false);
	EXPECT_FALSE(device.IsPlaying(1));
	EXPECT_FALSE(device.IsPlaying(2));
	// The closing quote keeps this from also counting the line for missing_theme.
	EXPECT_EQ(log.Count("\"missing\""), 1);
	EXPECT_EQ(log.Count("\"missing_theme\""), 1);
}

// Found by the sound fuzzer: a 3 kB WAV whose data chunk claims 4 GB had
// SDL allocate the 4 GB before it read a byte. Such a clip is refused, as
// effect and as music, with one line naming the file; a good one still plays.
TEST_F(SdlAudio, AClipWhoseChunksRunPastItsFileIsRefusedBeforeTheMixerSeesIt)
{
	std::string damaged = sdl_test::ToneWav(.1f);
	for(std::size_t at = 40; at < 44; ++at)
		damaged[at] = '\xff';
	sounds.Write("damaged.wav", damaged);
	LogCapture log;
	SdlAudioDevice device(sounds.Path());
	device.Play(1, "damaged", false, 1.f, false);
	device.Play(2, "damaged", true, 1.f, false);
	EXPECT_FALSE(device.IsPlaying(1));
	EXPECT_FALSE(device.IsPlaying(2));
	EXPECT_EQ(log.Count((sounds.Path() / "damaged.wav").string() + " its \"data\" chunk claims 4294967295 bytes",
		spdlog::level::err), 2);
	device.Play(3, "tone", false, 1.f, false);
	EXPECT_TRUE(device.IsPlaying(3));
}

TEST_F(SdlAudio, NoDeviceFallsBackToSilenceWithOneLine)
{
	setenv("SDL_AUDIODRIVER", "nonexistent", 1);
	LogCapture log;
	{
		SdlAudioDevice device(sounds.Path());
		// The device has read the name by now; restoring it at once keeps later tests on the dummy
		// driver.
		setenv("SDL_AUDIODRIVER", "dummy", 1);
		EXPECT_TRUE(device.Silent());
		EXPECT_EQ(log.Count("audio"), 1);
		EXPECT_EQ(log.Count("nonexistent"), 1) << "the line gives SDL's reason";

		// As far as the game can tell, sources play.
		device.Play(1, "tone", false, 1.f, false);
		device.Play(2, "theme", true, 1.f, false);
		EXPECT_TRUE(device.IsPlaying(1));
		EXPECT_TRUE(device.IsPlaying(2));
		device.Stop(1);
		EXPECT_FALSE(device.IsPlaying(1));
		EXPECT_FLOAT_EQ(device.Level(2), 0.f);
		EXPECT_EQ(device.ChannelCount(), 0);
	}
	// Counted again after the device is gone: shutting down a silent one must log no further line.
	EXPECT_EQ(log.Count("audio"), 1);
}

} // namespace
