#pragma once
// A headless world with the sound controller as the scene would author it:
// the music and five effect sources on their own objects, the three switch
// faces showing the scene's own sprite, the settings panel, and the profile
// keys. Tests set profile values before the first Step, which runs Start.

#include "game/audio/SoundManager.h"
#include "game/data/GameData.h"

#include "engine/backends/headless/Harness.h"
#include "engine/core/World.h"
#include "engine/platform/services/AudioSource.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace audio_test {

inline const std::string SceneFace = "ui/switch_authored";
inline const std::string OnFace = "ui/switch_on";
inline const std::string OffFace = "ui/switch_off";

class SoundScene : public ::testing::Test {
protected:
	SoundScene()
	{
		world.CreateObject("GameData").AddComponent<GameData>();
		manager.OnButtonSprite = OnFace;
		manager.OffButtonSprite = OffFace;
		manager.SettingPanel = &panel;
		manager.Music = &AddSource("Music", "music/theme", true);
		manager.ButtonSound = &AddSource("ButtonSound", "sfx/click");
		manager.DamageSound = &AddSource("DamageSound", "sfx/hit");
		manager.FindSoldier = &AddSource("FindSoldier", "sfx/send");
		manager.WarStart = &AddSource("WarStart", "sfx/war");
		manager.Go = &AddSource("Go", "sfx/go");
		manager.MusicBtnImg = &AddFace("MusicBtn");
		manager.SoundBtnImg = &AddFace("SoundBtn");
		manager.VibrateBtnImg = &AddFace("VibrateBtn");
	}

	engine::AudioSource &AddSource(const std::string &name, const std::string &clip, bool loop = false)
	{
		auto &source = world.CreateObject(name, &soundObject).AddComponent<engine::AudioSource>();
		source.SetClip(clip);
		source.SetLoop(loop);
		return source;
	}

	engine::Image &AddFace(const std::string &name)
	{
		auto &image = world.CreateObject(name, &panel).AddComponent<engine::Image>();
		image.sprite = SceneFace;
		return image;
	}

	std::vector<engine::AudioSource *> Effects() const
	{
		return {&*manager.ButtonSound, &*manager.DamageSound, &*manager.FindSoldier, &*manager.WarStart,
			&*manager.Go};
	}

	/// Runs a SoundManager operation given as a pointer to it. The call goes
	/// through a local reference, not the member: GCC 12's vptr check reads
	/// the wrong address when the object of a pointer-to-member call is a
	/// reference member of a polymorphic this, and reports a mismatch that
	/// is not there.
	void Call(void (SoundManager::*operation)())
	{
		SoundManager &target = manager;
		(target.*operation)();
	}

	/// Every effect's mute flag equals muted.
	void ExpectEffectsMuted(bool muted) const
	{
		for(const engine::AudioSource *effect : Effects())
			EXPECT_EQ(effect->Mute(), muted) << effect->Owner().Name();
	}

	engine::Harness harness;
	engine::World &world = harness.GetWorld();
	engine::KeyValueStore &store = harness.Store();
	engine::GameObject &soundObject = world.CreateObject("SoundManager");
	SoundManager &manager = soundObject.AddComponent<SoundManager>();
	engine::GameObject &panel = world.CreateObject("SettingPanel");
};

} // namespace audio_test
