/*
 * Keeps one music source alive across scene loads, flips its volume between 0 and 0.6, and
 * suspends the audio device while the application has no focus. Awake sets both the shared
 * instance and the source, so it must have run before Get or the toggle is used.
 */
#include "game/audio/MySoundManager.h"

#include "engine/core/World.h"
#include "engine/platform/services/AudioDevice.h"

namespace {

constexpr float OpenVolume = .6f;

} // namespace

void MySoundManager::Describe(engine::ClassBuilder<MySoundManager> &b)
{
	b.Field("audioSource", &MySoundManager::audioSource)
		.Field("isOpen", &MySoundManager::isOpen)
		.Method("OpenAndColseMusic", &MySoundManager::OpenAndColseMusic);
}

MySoundManager &MySoundManager::Get()
{
	MySoundManager *manager = instance.Get();
	engine::Require(manager != nullptr, "there is no MySoundManager");
	return *manager;
}

void MySoundManager::OpenAndColseMusic()
{
	engine::AudioSource *source = audioSource.Get();
	engine::Require(source != nullptr, "MySoundManager on \"" + Owner().Path() + "\" has no audio source");
	// isOpen still holds the old state here, so an open player gets volume 0; the flip comes
	// after.
	source->SetVolume(isOpen ? 0.f : OpenVolume);
	isOpen = !isOpen;
}

void MySoundManager::OnApplicationFocus(bool hasFocus)
{
	if(engine::AudioDevice *device = GetWorld().TryService<engine::AudioDevice>())
		device->SetSuspended(!hasFocus);
}

void MySoundManager::Awake()
{
	GetWorld().KeepAcrossLoads(Owner());
	// A copy made by a later load was just dropped; the kept player stays
	// the instance and keeps its music going.
	if(Owner().IsDestroying())
		return;
	instance = this;
	audioSource = &Owner().Get<engine::AudioSource>();
}
