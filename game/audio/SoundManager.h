#pragma once
// The scene's sound controller: the music and the five effect sources, the
// settings panel with its three switches (music, effects, vibration), and the
// play operations the rest of the game calls. The switches persist in the
// profile under "Music", "Sound" and "Vibrate" (0 on, 1 off) and are applied
// when the scene starts. Any other stored value leaves that switch as the
// scene authored it and makes its button do nothing. One per scene.
//
// The match's own feedback (an area taken or lost, an own area under
// attack, a side out, the win and loss jingles) has six more sources. They
// belong to the effects group, so the effects switch mutes them with the
// rest; a scene may leave any of them out, and that one stays silent.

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
	// Optional members of the effects group.
	engine::Ref<engine::AudioSource> CaptureSound;
	engine::Ref<engine::AudioSource> AreaLostSound;
	engine::Ref<engine::AudioSource> AlarmSound;
	engine::Ref<engine::AudioSource> EliminatedSound;
	engine::Ref<engine::AudioSource> WinJingle;
	engine::Ref<engine::AudioSource> LoseJingle;
	engine::Ref<engine::Image> MusicBtnImg;
	engine::Ref<engine::Image> SoundBtnImg;
	engine::Ref<engine::Image> VibrateBtnImg;

	/// Applies the three stored settings to the faces, sources and motor.
	void FirstValues();
	/// Mutes or unmutes the effects group; the music is not touched.
	void SoundMute(bool _mute);
	void ButtonSoundPlay();
	void GoSoundPlay();
	void StartWarPlay();
	/// Silent once the match is decided.
	void MoveSoldierPlay();
	/// Silent once the match is decided.
	void DamageSoundPlay();
	// The match's feedback: silent once the match is decided, like a hit.
	void CaptureSoundPlay();
	void AreaLostSoundPlay();
	void AlarmSoundPlay();
	void EliminatedSoundPlay();
	// The decision's own jingles.
	void WinJinglePlay();
	void LoseJinglePlay();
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
