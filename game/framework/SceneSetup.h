#pragma once
// Scene-wide engine settings the game relies on, applied when the scene
// wakes: who meets whom in the physics, and the touch screen's single
// pointer. One on the scene's first object, so it wakes before the rest.

#include "engine/core/Describe.h"

#include <vector>

class SceneSetup : public engine::Component {
public:
	static constexpr const char *ClassName = "SceneSetup";
	static void Describe(engine::ClassBuilder<SceneSetup> &b);

	/// The game is played with one finger.
	bool multiTouch = false;
	/// Only areas answer the pointer: a soldier under the finger must not
	/// take the hover from the area it marches past.
	std::vector<int> pointerLayers{6, 8, 9};

protected:
	void Awake() override;
};
