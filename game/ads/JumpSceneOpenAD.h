#pragma once
// A screen hook on a panel: each time the panel is shown it tells the
// publisher's native layer which screen is up (the hooks set on it, in a
// fixed order), so the native layer can show an advertisement then.
//
// isOpen skips hooks instead of sending them: the next set hook is skipped
// and isOpen cleared, except for the game-UI hook, which is skipped until
// it has been skipped more than indexMax times in all (index counts them).

#include "engine/core/Describe.h"

class JumpSceneOpenAD : public engine::Component {
public:
	static constexpr const char *ClassName = "JumpSceneOpenAD";
	static void Describe(engine::ClassBuilder<JumpSceneOpenAD> &b);

	bool isOpen = false;
	bool scene = false;
	bool paus = false;
	bool homePage = false;
	bool gameUI = false;
	bool playerDeath = false;
	bool set = false;
	bool quit = false;
	bool chapter = false;
	bool win = false;
	bool lose = false;
	bool difficultySelect = false;
	bool shop = false;
	int index = 0;
	int indexMax = 0;

protected:
	void OnEnable() override;
};
