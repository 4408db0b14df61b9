// The three sound switches: how the stored values are applied when the scene
// starts, what the buttons do to them, and what reaches the audio device and
// the vibration motor.
#include "SoundScene.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/platform/services/FakeAudioDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace audio_test;
using engine::AudioCall;
using ::testing::HasSubstr;

namespace {

// One stored profile and the state Start has to derive from it. A stored 0 means on and 1 means
// off; other values leave the face, the mute flag and the motor as the scene set them.
struct StartCase {
	const char *name;
	// Absent keys are not written at all: the first launch.
	std::optional<int> music, sound, vibrate;
	// Expected faces.
	std::string musicFace, soundFace, vibrateFace;
	// The senses differ: true is silent for the two mute flags but running for the motor, so
	// AllOff reads true, true, false.
	bool musicMuted, effectsMuted, motorOn;
	// What "Sound" holds afterwards.
	int storedSound;
};

void PrintTo(const StartCase &c, std::ostream *out)
{
	*out << c.name;
}

class SettingsStart : public SoundScene, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SettingsStart, AppliesTheStoredSwitches)
{
	const StartCase &c = GetParam();
	if(c.music)
		store.SetInt("Music", *c.music);
	if(c.sound)
		store.SetInt("Sound", *c.sound);
	if(c.vibrate)
		store.SetInt("Vibrate", *c.vibrate);
	// The scene authors an odd-valued switch's state; it must survive.
	manager.Music->SetMute(true);
	for(engine::AudioSource *effect : Effects())
		effect->SetMute(true);
	harness.Vibration().SetEnabled(false);

	// Start applies the profile during this Step, so the stored values and the preset mute and
	// motor states must already be in place.
	harness.Step();

	EXPECT_EQ(manager.MusicBtnImg->sprite, c.musicFace);
	EXPECT_EQ(manager.SoundBtnImg->sprite, c.soundFace);
	EXPECT_EQ(manager.VibrateBtnImg->sprite, c.vibrateFace);
	EXPECT_EQ(manager.Music->Mute(), c.musicMuted);
	ExpectEffectsMuted(c.effectsMuted);
	EXPECT_EQ(harness.Vibration().Enabled(), c.motorOn);
	// FirstLaunch writes no key beforehand, so finding Sound here shows that Start stored the
	// default 0.
	EXPECT_TRUE(store.HasKey("Sound"));
	EXPECT_EQ(store.GetInt("Sound", -1), c.storedSound);
}

// In NegativeIsOddToo the music ends muted because the test preset it so, not because -1 means
// off: the face stays SceneFace, where a stored 1 would give OffFace.
INSTANTIATE_TEST_SUITE_P(Profiles, SettingsStart,
	::testing::Values(
		StartCase{"FirstLaunch", {}, {}, {}, OnFace, OnFace, OnFace, false, false, true, 0},
		StartCase{"AllOn", 0, 0, 0, OnFace, OnFace, OnFace, false, false, true, 0},
		StartCase{"AllOff", 1, 1, 1, OffFace, OffFace, OffFace, true, true, false, 1},
		StartCase{"OnlyMusicOff", 1, 0, 0, OffFace, OnFace, OnFace, true, false, true, 0},
		StartCase{"OnlyVibrationOff", 0, 0, 1, OnFace, OnFace, OffFace, false, false, false, 0},
		StartCase{"OddValuesKeepTheScene", 2, 2, 2, SceneFace, SceneFace, SceneFace, true, true, false, 2},
		StartCase{"NegativeIsOddToo", -1, 0, 0, SceneFace, OnFace, OnFace, true, false, true, 0}),
	[](const auto &test) { return std::string(test.param.name); });

struct Switch {
	const char *name;
	const char *key;
	void (SoundManager::*press)();
};

void PrintTo(const Switch &s, std::ostream *out)
{
	*out << s.name;
}

class SettingsToggle : public SoundScene, public ::testing::WithParamInterface<Switch> {
protected:
	const engine::Image &Face() const
	{
		// Copied into a string so that == compares text; on two const char pointers it would
		// compare addresses.
		std::string key = GetParam().key;
		return key == "Music" ? *manager.MusicBtnImg : key == "Sound" ? *manager.SoundBtnImg : *manager.VibrateBtnImg;
	}
	// Whether the switch's own output is on: music audible, effects audible
	// or the motor enabled.
	bool OutputOn()
	{
		std::string key = GetParam().key;
		if(key == "Music")
			return !manager.Music->Mute();
		if(key == "Sound")
		{
			// The returned flag is ButtonSound's alone, so the others are first checked to agree
			// with it. EXPECT is needed here because ASSERT works only in functions returning
			// void.
			for(engine::AudioSource *effect : Effects())
				EXPECT_EQ(effect->Mute(), manager.ButtonSound->Mute()) << "the effects group split";
			return !manager.ButtonSound->Mute();
		}
		return harness.Vibration().Enabled();
	}
	void Press() { Call(GetParam().press); }
};

// With nothing stored the switch starts on. The first press stores 1 and turns the output off, the
// second stores 0 and turns it on again; the default -1 tells a missing key from a stored 0.
TEST_P(SettingsToggle, PressingTwiceReturnsToTheStart)
{
	harness.Step();
	ASSERT_EQ(Face().sprite, OnFace);
	ASSERT_TRUE(OutputOn());

	Press();
	EXPECT_EQ(Face().sprite, OffFace);
	EXPECT_FALSE(OutputOn());
	EXPECT_EQ(store.GetInt(GetParam().key, -1), 1);

	Press();
	EXPECT_EQ(Face().sprite, OnFace);
	EXPECT_TRUE(OutputOn());
	EXPECT_EQ(store.GetInt(GetParam().key, -1), 0);
}

TEST_P(SettingsToggle, StoredOffTurnsOnWithOnePress)
{
	store.SetInt(GetParam().key, 1);
	harness.Step();
	ASSERT_FALSE(OutputOn());

	Press();
	EXPECT_EQ(Face().sprite, OnFace);
	EXPECT_TRUE(OutputOn());
	EXPECT_EQ(store.GetInt(GetParam().key, -1), 0);
}

TEST_P(SettingsToggle, OddStoredValueMakesTheButtonDoNothing)
{
	store.SetInt(GetParam().key, 2);
	harness.Step();
	// An odd value leaves the scene's own output state in place, so the test compares with what it
	// finds rather than with a fixed on or off.
	bool before = OutputOn();

	Press();
	Press();
	EXPECT_EQ(Face().sprite, SceneFace);
	EXPECT_EQ(OutputOn(), before);
	EXPECT_EQ(store.GetInt(GetParam().key, -1), 2);
}

INSTANTIATE_TEST_SUITE_P(Buttons, SettingsToggle,
	::testing::Values(Switch{"Music", "Music", &SoundManager::MusicOff},
		Switch{"Effects", "Sound", &SoundManager::SoundOff},
		Switch{"Vibration", "Vibrate", &SoundManager::VibrateOff}),
	[](const auto &test) { return std::string(test.param.name); });

using SoundSettings = SoundScene;

TEST_F(SoundSettings, MusicAndEffectsMuteIndependently)
{
	harness.Step();
	manager.Music->Play();
	manager.ButtonSound->Play();
	harness.Audio().ClearCalls();

	manager.SoundOff();
	EXPECT_FALSE(manager.Music->Mute());
	ExpectEffectsMuted(true);
	// Only the playing effect hears about it; the playing music is left alone.
	EXPECT_THAT(harness.Audio().Calls(),
		::testing::ElementsAre(AudioCall::MakeSetMute(manager.ButtonSound->Id(), true)));

	manager.SoundOff();
	manager.MusicOff();
	EXPECT_TRUE(manager.Music->Mute());
	ExpectEffectsMuted(false);
}

TEST_F(SoundSettings, VibrationOffSwallowsPulses)
{
	store.SetInt("Vibrate", 1);
	harness.Step();
	harness.Vibration().Pulse();
	EXPECT_EQ(harness.Vibration().Delivered(), 0);
	EXPECT_EQ(harness.Vibration().SwallowedCount(), 1);

	// This press turns the motor on. Delivered reaches 1, not 2: the pulse swallowed earlier is
	// not made up for.
	manager.VibrateOff();
	harness.Vibration().Pulse();
	EXPECT_EQ(harness.Vibration().Delivered(), 1);
}

TEST_F(SoundSettings, MissingFaceEndsThePressAndKeepsTheSetting)
{
	harness.Step();
	manager.MusicBtnImg = nullptr;
	EXPECT_THAT([&] { manager.MusicOff(); },
		::testing::ThrowsMessage<engine::GameError>(HasSubstr("MusicBtnImg")));
	// Both the mute flag and the stored value are unchanged, so the face must be reached before
	// either is written.
	EXPECT_FALSE(manager.Music->Mute());
	EXPECT_FALSE(store.HasKey("Music")) << "a failed press must not store the new value";
}

TEST_F(SoundSettings, MissingEffectLeavesTheGroupUnmuted)
{
	harness.Step();
	manager.WarStart = nullptr;
	EXPECT_THAT([&] { manager.SoundOff(); },
		::testing::ThrowsMessage<engine::GameError>(HasSubstr("WarStart")));
	// Checked one by one because Effects() would dereference the missing WarStart.
	EXPECT_FALSE(manager.ButtonSound->Mute());
	EXPECT_FALSE(manager.Go->Mute());
	EXPECT_EQ(manager.SoundBtnImg->sprite, OnFace);
	EXPECT_EQ(store.GetInt("Sound", -1), 0);
}

TEST_F(SoundSettings, SettingsPanelShowsAndHides)
{
	harness.Step();
	manager.SettingsPanelOpen(false);
	EXPECT_FALSE(panel.ActiveSelf());
	manager.SettingsPanelOpen(true);
	EXPECT_TRUE(panel.ActiveSelf());
}

// A turn in 5 s is 72 degrees a second: 1.25 s gives 90, the next 10 s add two whole turns and
// change nothing, and the last 2.5 s add 180, making 270. The 1.5 degree tolerance is about 0.02 s
// of turning.
TEST_F(SoundSettings, DecorationsTurnOnceEveryFiveSecondsForever)
{
	engine::GameObject &cark = world.CreateObject("Cark", &panel);
	cark.SetLocalRotation(30.f);
	manager.Cark = {&cark};
	harness.Step();

	// Sampled at quarter turns, well past the first lap.
	harness.RunFor(1.25f);
	EXPECT_NEAR(cark.LocalRotation(), 30.f + 90.f, 1.5f);
	harness.RunFor(10.f);
	EXPECT_NEAR(cark.LocalRotation(), 30.f + 90.f, 1.5f);
	harness.RunFor(2.5f);
	EXPECT_NEAR(cark.LocalRotation(), 30.f + 270.f, 1.5f);
}

} // namespace
