#pragma once
// The scene's sound controller: the music and the five effect sources, the
// settings panel with its three switches (music, effects, vibration), and the
// play operations the rest of the game calls. The switches persist in the
// profile under "Music", "Sound" and "Vibrate" (0 on, 1 off) and are applied
// when the scene starts. Any other stored value leaves that switch as the
// scene authored it and makes its button do nothing. One per scene.

#include "engine/core/Describe.h"
#include "engine/platform/services/AudioSource.h"
#include "engine/render/Image.h"

#include <string>
#include <vector>

class SoundManager : public engine::Component {
public:
	static constexpr const char *ClassName = "SoundManager";
	static void Describe(engine::ClassBuilder<SoundManager> &b);

	static inline engine::Ref<SoundManager> Instante;
	/// The instance; GameError when the scene has none.
	static SoundManager &Get();

	engine::Ref<engine::GameObject> SettingPanel;
	/// Decorations that spin a full turn about z every 5 s, forever.
	std::vector<engine::Ref<engine::GameObject>> Cark;
	/// Sprite ids of a switch's face when its setting is on and off.
	std::string OnButtonSprite;
	std::string OffButtonSprite;
	engine::Ref<engine::AudioSource> Music;
	// The effects group: everything SoundMute reaches.
	engine::Ref<engine::AudioSource> ButtonSound;
	engine::Ref<engine::AudioSource> DamageSound;
	engine::Ref<engine::AudioSource> FindSoldier;
	engine::Ref<engine::AudioSource> WarStart;
	engine::Ref<engine::AudioSource> Go;
	engine::Ref<engine::Image> MusicBtnImg;
	engine::Ref<engine::Image> SoundBtnImg;
	engine::Ref<engine::Image> VibrateBtnImg;

	/// Applies the three stored settings to the faces, sources and motor.
	void FirstValues();
	/// Mutes or unmutes the five effects; the music is not touched.
	void SoundMute(bool _mute);
	void ButtonSoundPlay();
	void GoSoundPlay();
	void StartWarPlay();
	/// Silent once the match is decided.
	void MoveSoldierPlay();
	/// Silent once the match is decided.
	void DamageSoundPlay();
	void SettingsPanelOpen(bool _enable);
	// The three switches: 0 -> off and store 1, 1 -> on and store 0.
	void MusicOff();
	void SoundOff();
	void VibrateOff();

protected:
	void Awake() override;
	void Start() override;

private:
	// Each finds everything it touches before changing anything, so a
	// missing face or source leaves that switch as it was.
	void ApplyMusic(bool on);
	void ApplyEffects(bool on);
	void ApplyVibration(bool on);
	// 0 -> off and 1 stored, 1 -> on and 0 stored, anything else ignored.
	void Toggle(const std::string &key, void (SoundManager::*apply)(bool));
};
