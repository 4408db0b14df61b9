#pragma once
// The scene's small UI motions: the pulse and click of a pressed menu button,
// the tutorial finger that glides from the player's starting area to a
// suggested target at the start of a lesson level's match, in a 1.6 s loop,
// until the first send removes it, and the one hint that teaches the sweep
// over several own areas. One per scene.
//
// The finger shows on the levels up to LessonLevels (the level number the
// profile holds as "AllLevels"); past them the player knows the drag and
// the finger would only cover the count labels of a crowded map. The sweep
// hint shows once in the profile's life ("SweepHint" 1 once shown): the
// first time a running match gives the player two own areas. It goes when
// the player sweeps (two areas selected at once), when the match ends, or
// after SweepHintSeconds.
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
	/// Scene data: the last level number that shows the finger.
	int LessonLevels = 2;
	/// Scene data: the sweep hint, authored inactive; none shows no hint.
	engine::Ref<engine::GameObject> SweepHint;
	/// Scene data: how long the sweep hint stays at most.
	float SweepHintSeconds = 8.f;

	/// Pulses the pressed button (to 0.9 and back, 0.1 s each way) and plays
	/// the click at once. GameError for a null button.
	void ButtonAnim(engine::GameObject *Btn);
	/// Shows the tutorial finger from MyPlayer to TargetPlayer and starts its
	/// loop, on a lesson level; past them nothing. GameError for a null
	/// area, a missing template or parent, or no main camera.
	void FingerAnim(engine::GameObject *MyPlayer, engine::GameObject *TargetPlayer);
	/// Whether the current level is past the lessons. Without a profile or
	/// its keys (a test's bare scene) every level is a lesson.
	bool FingerRetired() const;
	/// One 1.6 s cycle of the finger loop; the last step starts the next.
	void FingerMoveToTarget();
	/// Removes the finger if one is shown; otherwise nothing.
	void DestroyFinger();

protected:
	void Awake() override;
	void Update() override;

private:
	/// The player's own areas in the current level.
	static int OwnAreas();
	void HideSweepHint(const char *why);

	/// Seconds the sweep hint has been up; negative while it is not.
	float sweepHintShown = -1.f;
	bool sweepRead = false;
	bool sweepTaught = false;
};
