/*
 * Plays the scene's sounds and keeps three on/off settings in step with the stored profile. Awake
 * publishes the instance that Get returns; Start then spins the decorations and runs FirstValues,
 * which reads each setting and hands it to its Apply method. A button press reaches the same Apply
 * methods through Toggle, so start-up and presses change the mutes, the motor and the button faces
 * in one way. The play methods don't look at the settings: they start a source and leave silence
 * to its mute flag.
 */
#include "game/audio/SoundManager.h"

#include "game/data/GameData.h"
#include "game/data/Profile.h"
#include "game/flow/UIManager.h"

#include "engine/core/World.h"
#include "engine/platform/services/Vibration.h"

#include <array>

namespace {

constexpr float CarkTurnTime = 5.f;

// The stored form of a switch: 0 (or absent) on, 1 off.
constexpr int SettingOn = 0;
constexpr int SettingOff = 1;

// Any other stored value is left alone: the switch keeps the scene's face
// and its button does nothing.
bool IsSetting(int value)
{
	return value == SettingOn || value == SettingOff;
}

// Resolves a required source or fails with the field's name, so the error tells which slot of the
// scene was left empty.
engine::AudioSource &Source(const engine::Ref<engine::AudioSource> &source, const char *field)
{
	engine::AudioSource *found = source.Get();
	engine::Require(found != nullptr, std::string("SoundManager's ") + field + " source is not set");
	return *found;
}

engine::Image &Face(const engine::Ref<engine::Image> &image, const char *field)
{
	engine::Image *found = image.Get();
	engine::Require(found != nullptr, std::string("SoundManager's ") + field + " is not set");
	return *found;
}

// Required for switching off as well as on: in a world without the service, applying the vibration
// setting fails before its face changes.
engine::Vibration &Motor(const engine::World &world)
{
	auto *motor = world.TryService<engine::Vibration>();
	engine::Require(motor != nullptr, "the world has no Vibration service to switch");
	return *motor;
}

// An optional source: absent is silent.
void PlayIfSet(const engine::Ref<engine::AudioSource> &source)
{
	if(engine::AudioSource *found = source.Get())
		found->Play();
}

// Callers ask this before they look at their source, so a scene without a UIManager fails here
// even when the optional sound is absent.
bool MatchFinished()
{
	UIManager *ui = UIManager::Instante.Get();
	engine::Require(ui != nullptr, "the scene has no UIManager to ask whether the match has finished");
	return ui->IsGameFinish;
}

} // namespace

void SoundManager::Describe(engine::ClassBuilder<SoundManager> &b)
{
	b.Field("SettingPanel", &SoundManager::SettingPanel)
		.Field("Cark", &SoundManager::Cark)
		.Field("OnButtonSprite", &SoundManager::OnButtonSprite)
		.Field("OffButtonSprite", &SoundManager::OffButtonSprite)
		.Field("Music", &SoundManager::Music)
		.Field("ButtonSound", &SoundManager::ButtonSound)
		.Field("DamageSound", &SoundManager::DamageSound)
		.Field("FindSoldier", &SoundManager::FindSoldier)
		.Field("WarStart", &SoundManager::WarStart)
		.Field("Go", &SoundManager::Go)
		.Field("CaptureSound", &SoundManager::CaptureSound)
		.Field("AreaLostSound", &SoundManager::AreaLostSound)
		.Field("AlarmSound", &SoundManager::AlarmSound)
		.Field("EliminatedSound", &SoundManager::EliminatedSound)
		.Field("WinJingle", &SoundManager::WinJingle)
		.Field("LoseJingle", &SoundManager::LoseJingle)
		.Field("MusicBtnImg", &SoundManager::MusicBtnImg)
		.Field("SoundBtnImg", &SoundManager::SoundBtnImg)
		.Field("VibrateBtnImg", &SoundManager::VibrateBtnImg)
		.Method("FirstValues", &SoundManager::FirstValues)
		.Method("SoundMute", &SoundManager::SoundMute)
		.Method("ButtonSoundPlay", &SoundManager::ButtonSoundPlay)
		.Method("GoSoundPlay", &SoundManager::GoSoundPlay)
		.Method("StartWarPlay", &SoundManager::StartWarPlay)
		.Method("MoveSoldierPlay", &SoundManager::MoveSoldierPlay)
		.Method("DamageSoundPlay", &SoundManager::DamageSoundPlay)
		.Method("CaptureSoundPlay", &SoundManager::CaptureSoundPlay)
		.Method("AreaLostSoundPlay", &SoundManager::AreaLostSoundPlay)
		.Method("AlarmSoundPlay", &SoundManager::AlarmSoundPlay)
		.Method("EliminatedSoundPlay", &SoundManager::EliminatedSoundPlay)
		.Method("WinJinglePlay", &SoundManager::WinJinglePlay)
		.Method("LoseJinglePlay", &SoundManager::LoseJinglePlay)
		.Method("SettingsPanelOpen", &SoundManager::SettingsPanelOpen)
		.Method("MusicOff", &SoundManager::MusicOff)
		.Method("SoundOff", &SoundManager::SoundOff)
		.Method("VibrateOff", &SoundManager::VibrateOff);
}

SoundManager &SoundManager::Get()
{
	SoundManager *manager = Instante.Get();
	engine::Require(manager != nullptr, "the scene has no SoundManager");
	return *manager;
}

void SoundManager::FirstValues()
{
	engine::KeyValueStore &store = Profile(*this);
	const GameData &keys = GameData::Get();

	// An absent key reads as 0, so a fresh profile starts with the music on. The three settings
	// are judged separately: a stored 2 skips its own switch and the others are still applied.
	int music = store.GetInt(keys.Music, SettingOn);
	if(IsSetting(music))
		ApplyMusic(music == SettingOn);

	int sound = store.GetInt(keys.Sound, SettingOn);
	if(IsSetting(sound))
	{
		ApplyEffects(sound == SettingOn);
		// An absent key also reads as 0, so this writes the default into the profile. Music and
		// Vibrate get no such write here.
		if(sound == SettingOn)
			store.SetInt(keys.Sound, SettingOn);
	}

	int vibrate = store.GetInt(keys.Vibrate, SettingOn);
	if(IsSetting(vibrate))
		ApplyVibration(vibrate == SettingOn);
}

void SoundManager::SoundMute(bool _mute)
{
	// All five are found before any changes, so a missing one leaves the
	// group as it was instead of half muted.
	std::array<engine::AudioSource *, 5> effects{&Source(ButtonSound, "ButtonSound"),
		&Source(DamageSound, "DamageSound"), &Source(FindSoldier, "FindSoldier"), &Source(Go, "Go"),
		&Source(WarStart, "WarStart")};
	for(engine::AudioSource *effect : effects)
		effect->SetMute(_mute);
	// An unset optional source is passed over, where an unset one among the five above is an
	// error.
	for(const engine::Ref<engine::AudioSource> *optional :
		{&CaptureSound, &AreaLostSound, &AlarmSound, &EliminatedSound, &WinJingle, &LoseJingle})
		if(engine::AudioSource *effect = optional->Get())
			effect->SetMute(_mute);
}

void SoundManager::ButtonSoundPlay()
{
	Source(ButtonSound, "ButtonSound").Play();
}

void SoundManager::GoSoundPlay()
{
	Source(Go, "Go").Play();
}

void SoundManager::StartWarPlay()
{
	Source(WarStart, "WarStart").Play();
}

void SoundManager::MoveSoldierPlay()
{
	// The last soldiers of a decided match still march; they stay quiet.
	if(!MatchFinished())
		Source(FindSoldier, "FindSoldier").Play();
}

void SoundManager::DamageSoundPlay()
{
	// The match check comes first, so after the decision an unset DamageSound is not looked up and
	// raises no error.
	if(!MatchFinished())
		Source(DamageSound, "DamageSound").Play();
}

void SoundManager::CaptureSoundPlay()
{
	if(!MatchFinished())
		PlayIfSet(CaptureSound);
}

void SoundManager::AreaLostSoundPlay()
{
	if(!MatchFinished())
		PlayIfSet(AreaLostSound);
}

void SoundManager::AlarmSoundPlay()
{
	if(!MatchFinished())
		PlayIfSet(AlarmSound);
}

void SoundManager::EliminatedSoundPlay()
{
	if(!MatchFinished())
		PlayIfSet(EliminatedSound);
}

// The jingles skip the MatchFinished check because they announce the decision itself; with the
// check they would be silent once IsGameFinish is set.
void SoundManager::WinJinglePlay()
{
	PlayIfSet(WinJingle);
}

void SoundManager::LoseJinglePlay()
{
	PlayIfSet(LoseJingle);
}

void SoundManager::SettingsPanelOpen(bool _enable)
{
	engine::Require(static_cast<bool>(SettingPanel), "SoundManager has no SettingPanel");
	SettingPanel->SetActive(_enable);
}

// Works both ways despite the name: with 1 stored, the press turns the music back on.
void SoundManager::MusicOff()
{
	Toggle(GameData::Get().Music, &SoundManager::ApplyMusic);
}

void SoundManager::SoundOff()
{
	Toggle(GameData::Get().Sound, &SoundManager::ApplyEffects);
}

void SoundManager::VibrateOff()
{
	Toggle(GameData::Get().Vibrate, &SoundManager::ApplyVibration);
}

// The last manager to wake becomes the one Get returns. Unlike MySoundManager, this object is not
// kept across loads.
void SoundManager::Awake()
{
	Instante = this;
}

void SoundManager::Start()
{
	engine::Tweens &tweens = GetWorld().GetTweens();
	// A decoration placed at 30 degrees turns to 390 in 5 seconds, then starts again from 30; the
	// loop count of -1 repeats that without end.
	for(std::size_t i = 0; i < Cark.size(); ++i)
	{
		engine::GameObject *cark = Cark[i].Get();
		engine::Require(cark != nullptr, "SoundManager's Cark[" + std::to_string(i) + "] is not set");
		// Restarting legs from the same angle is seamless: 360 degrees on is
		// the same picture.
		tweens.RotateZ(*cark, cark->LocalRotation() + 360.f, CarkTurnTime).SetLoops(-1);
	}
	// Comes after the loop, so an unset Cark entry ends Start before any stored setting has been
	// applied.
	FirstValues();
}

void SoundManager::ApplyMusic(bool on)
{
	engine::Image &face = Face(MusicBtnImg, "MusicBtnImg");
	// The mute flag is the opposite of the setting: on = true gives SetMute(false).
	Source(Music, "Music").SetMute(!on);
	face.sprite = on ? OnButtonSprite : OffButtonSprite;
}

void SoundManager::ApplyEffects(bool on)
{
	engine::Image &face = Face(SoundBtnImg, "SoundBtnImg");
	// SoundMute can still fail after the face was found, but it does so before muting anything,
	// and the sprite below then stays unchanged too.
	SoundMute(!on);
	face.sprite = on ? OnButtonSprite : OffButtonSprite;
}

void SoundManager::ApplyVibration(bool on)
{
	engine::Image &face = Face(VibrateBtnImg, "VibrateBtnImg");
	Motor(GetWorld()).SetEnabled(on);
	face.sprite = on ? OnButtonSprite : OffButtonSprite;
}

void SoundManager::Toggle(const std::string &key, void (SoundManager::*apply)(bool))
{
	engine::KeyValueStore &store = Profile(*this);
	int value = store.GetInt(key, SettingOn);
	if(!IsSetting(value))
		return;
	// With 1 stored, turnOn is true and 0 is written back; with 0 or no entry it is false and 1 is
	// written. The first press on a fresh profile therefore switches off.
	bool turnOn = value == SettingOff;
	(this->*apply)(turnOn);
	// Stored last: a switch that failed to apply keeps its stored value.
	store.SetInt(key, turnOn ? SettingOn : SettingOff);
}
