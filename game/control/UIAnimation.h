#pragma once
// The scene's small UI motions: the pulse and click of a pressed menu button,
// and the tutorial finger that glides from the player's starting area to a
// suggested target at the start of each match, in a 1.6 s loop, until the
// first send removes it. One per scene.
//
// The finger is a UI element under FingerParent (a full-screen container on
// a canvas). ScreenPos and targetpos are screen pixels taken through the
// main camera when the finger starts; the finger is placed by converting
// them to its parent's canvas space, so it sits over the areas on any
// screen size.

#include "engine/core/Describe.h"

class UIAnimation : public engine::Component {
public:
	static constexpr const char *ClassName = "UIAnimation";
	static void Describe(engine::ClassBuilder<UIAnimation> &b);

	static inline engine::Ref<UIAnimation> Instante;
	/// The instance; GameError when the scene has none.
	static UIAnimation &Get();

	/// Scene data: the finger image copied for each tutorial.
	engine::Ref<engine::GameObject> Finger;
	/// Scene data: the screen-space container the copy goes under.
	engine::Ref<engine::GameObject> FingerParent;
	/// Screen pixels of the starting area (z 0).
	engine::Vec3 ScreenPos;
	/// The finger shown now, or empty.
	engine::Ref<engine::GameObject> _finger;
	/// Screen pixels of the suggested target (z 0).
	engine::Vec3 targetpos;

	/// Pulses the pressed button (to 0.9 and back, 0.1 s each way) and plays
	/// the click at once. GameError for a null button.
	void ButtonAnim(engine::GameObject *Btn);
	/// Shows the tutorial finger from MyPlayer to TargetPlayer and starts its
	/// loop. GameError for a null area, a missing template or parent, or no
	/// main camera.
	void FingerAnim(engine::GameObject *MyPlayer, engine::GameObject *TargetPlayer);
	/// One 1.6 s cycle of the finger loop; the last step starts the next.
	void FingerMoveToTarget();
	/// Removes the finger if one is shown; otherwise nothing.
	void DestroyFinger();

protected:
	void Awake() override;
};
