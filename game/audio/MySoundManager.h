#pragma once
// A second music player that survives scene reloads, with its own on/off
// toggle that is not stored: volume 0 when closed, 0.6 when open. Its object
// must be a scene root; a second one created by a later load is dropped and
// the kept one stays. Being kept, it is the one that stops the sound output
// while the application is away.

#include "engine/core/Describe.h"
#include "engine/platform/services/AudioSource.h"

class MySoundManager : public engine::Component {
public:
	static constexpr const char *ClassName = "MySoundManager";
	static void Describe(engine::ClassBuilder<MySoundManager> &b);

	static inline engine::Ref<MySoundManager> instance;
	/// The instance; GameError when there is none.
	static MySoundManager &Get();

	/// The music source on the same object, taken at creation.
	engine::Ref<engine::AudioSource> audioSource;
	/// The music is audible.
	bool isOpen = true;

	void OpenAndColseMusic();

protected:
	void Awake() override;
	/// Away, the output stops; back, it resumes, with the settings' mutes as
	/// they were.
	void OnApplicationFocus(bool hasFocus) override;
};
