// The sound controller as the scene file sets it up: every field by name and
// the settings buttons bound to its switches and to the button pulse.
#include "SoundScene.h"

#include "game/audio/RegisterAudio.h"
#include "game/control/UIAnimation.h"

#include "engine/content/ContentLoader.h"
#include "engine/platform/services/FakeAudioDevice.h"
#include "engine/render/RenderClasses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Builds a settings screen from scene text and clicks its buttons, so that fields and bindings
// given only as names have to lead to live objects. SoundManager's fields are paths within the
// same text, and some point to objects listed further down, such as the canvas. Each button names
// a target object, a component and a method, with arguments where the method takes them. The test
// registers the classes, loads the text, runs a frame and then reads the effects of the clicks
// from the sources, sprites, store and recorded audio calls.
const char *const SettingsScene = R"({"objects": [
	{"name": "GameData", "components": [{"type": "GameData"}]},
	{"name": "UIAnimation", "components": [{"type": "UIAnimation"}]},
	{"name": "Sound", "components": [{"type": "SoundManager",
		"SettingPanel": "Canvas/Settings", "Cark": ["Canvas/Settings/Gear"],
		"OnButtonSprite": "ui/on", "OffButtonSprite": "ui/off",
		"Music": "Sound/Music", "ButtonSound": "Sound/Click", "DamageSound": "Sound/Hit",
		"FindSoldier": "Sound/Send", "WarStart": "Sound/War", "Go": "Sound/Go",
		"MusicBtnImg": "Canvas/Settings/MusicBtn", "SoundBtnImg": "Canvas/Settings/SoundBtn",
		"VibrateBtnImg": "Canvas/Settings/VibrateBtn"}],
	 "children": [
		{"name": "Music", "components": [{"type": "AudioSource", "clip": "music/theme", "loop": true}]},
		{"name": "Click", "components": [{"type": "AudioSource", "clip": "sfx/click"}]},
		{"name": "Hit", "components": [{"type": "AudioSource", "clip": "sfx/hit"}]},
		{"name": "Send", "components": [{"type": "AudioSource", "clip": "sfx/send"}]},
		{"name": "War", "components": [{"type": "AudioSource", "clip": "sfx/war"}]},
		{"name": "Go", "components": [{"type": "AudioSource", "clip": "sfx/go"}]}]},
	{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
		{"name": "Settings", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
			"sizeDelta": [0, 0]}], "children": [
			{"name": "Gear", "components": [{"type": "UIRect"}]},
			{"name": "MusicBtn", "components": [
				{"type": "UIRect", "anchoredPosition": [0, 300], "sizeDelta": [200, 100]},
				{"type": "Image"},
				{"type": "Button", "onPress": [
					{"target": "UIAnimation", "component": "UIAnimation", "method": "ButtonAnim",
					 "args": ["Canvas/Settings/MusicBtn"]}], "onClick": [
					{"target": "Sound", "component": "SoundManager", "method": "MusicOff"}]}]},
			{"name": "SoundBtn", "components": [
				{"type": "UIRect", "sizeDelta": [200, 100]}, {"type": "Image"},
				{"type": "Button", "onClick": [{"target": "Sound", "component": "SoundManager", "method": "SoundOff"}]}]},
			{"name": "VibrateBtn", "components": [
				{"type": "UIRect", "anchoredPosition": [0, -300], "sizeDelta": [200, 100]}, {"type": "Image"},
				{"type": "Button", "onClick": [{"target": "Sound", "component": "SoundManager", "method": "VibrateOff"}]}]},
			{"name": "Close", "components": [
				{"type": "UIRect", "anchoredPosition": [0, -600], "sizeDelta": [200, 100]}, {"type": "Image"},
				{"type": "Button", "onClick": [{"target": "Sound", "component": "SoundManager",
					"method": "SettingsPanelOpen", "args": [false]}]}]}]}]}]})";

TEST(SoundContent, SettingsButtonsWorkAsTheSceneBindsThem)
{
	// The text names its components by type, so every class it uses must be registered before the
	// build.
	RegisterAudioClasses();
	engine::RegisterRenderClasses();
	engine::Register<engine::AudioSource>();
	engine::Register<GameData>();
	engine::Harness harness;
	engine::World &world = harness.GetWorld();
	// The scene comes from a string, so the loader's folder only has to exist.
	engine::ContentLoader loader(std::filesystem::temp_directory_path());
	world.LoadScene([&](engine::World &into) { loader.BuildSceneText(into, SettingsScene, "settings scene"); });
	harness.Step();
	SoundManager &sound = SoundManager::Get();
	// The button's image has no sprite in the text, so "ui/on" can only come from the controller
	// through OnButtonSprite and MusicBtnImg. The clicks below start from this switched-on state.
	ASSERT_EQ(sound.MusicBtnImg->sprite, "ui/on");
	// Leaves out sounds started while loading.
	harness.Audio().ClearCalls();

	harness.ClickButton("Canvas/Settings/MusicBtn");
	EXPECT_TRUE(sound.Music->Mute());
	EXPECT_EQ(sound.MusicBtnImg->sprite, "ui/off");
	// The store keeps 1 for switched off; -1 would mean that nothing was written.
	EXPECT_EQ(harness.Store().GetInt("Music", -1), 1);
	// The click is heard although the music is now muted. Other audio calls may be recorded beside
	// it, so the list is not matched whole.
	EXPECT_THAT(harness.Audio().Calls(),
		::testing::Contains(engine::AudioCall::MakePlay(sound.ButtonSound->Id(), "sfx/click", false, 1.f, false)));

	harness.ClickButton("Canvas/Settings/SoundBtn");
	harness.ClickButton("Canvas/Settings/VibrateBtn");
	// One of the effect sources is enough to show that SoundOff reached them, and that it is
	// separate from the music's mute.
	EXPECT_TRUE(sound.Go->Mute());
	EXPECT_FALSE(harness.Vibration().Enabled());
	EXPECT_EQ(harness.Store().GetInt("Sound", -1), 1);
	EXPECT_EQ(harness.Store().GetInt("Vibrate", -1), 1);

	// The binding passes false to SettingsPanelOpen, so this also shows that arguments written in
	// the text arrive.
	harness.ClickButton("Canvas/Settings/Close");
	EXPECT_FALSE(world.Find("Canvas/Settings")->ActiveSelf());
}

} // namespace
