#pragma once
// A control that goes back to the first scene of the build. The game is one
// scene, so that is the game scene loaded afresh.

#include "engine/core/Describe.h"

class ReturnHome : public engine::Component {
public:
	static constexpr const char *ClassName = "ReturnHome";
	static void Describe(engine::ClassBuilder<ReturnHome> &b);

	void LoadScence();
};
