#pragma once
// A player area's part of the drag gesture: the flag that puts it in the
// current selection, and the line with an arrow head from the area to the
// finger while the player drags away from it. It turns the area's launch
// points toward the finger, so the next wave leaves from the side that
// faces the target. When it starts it paints its area in the player's
// colours (0.2 s later, after the level has coloured its opponents) and,
// once per match, gives the starting area the purchased start values.
//
// The drag controller (MyArea) runs its frame step before every
// SelectArea's: on the release frame it reads IsClick to tell a reinforce
// from a cancel, and this component's own release step clears it.
//
// Fixed children of an area: 0 the line, 1 the arrow, 3 the launch-point
// holder, 5 the red circle.

#include "engine/core/Describe.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"

class SelectArea : public engine::Component {
public:
	static constexpr const char *ClassName = "SelectArea";
	static void Describe(engine::ClassBuilder<SelectArea> &b);

	/// Seconds after start before the area takes the player's colours.
	static constexpr float ColorDelay = .2f;

	/// The most recently created one; the menu's upgrades act on it.
	static inline engine::Ref<SelectArea> Instante;
	static SelectArea &Get();

	engine::Ref<engine::LineRenderer> lineRenderer;
	engine::Ref<engine::Camera> camera;
	engine::Vec3 EndPos;
	engine::Vec3 StartPos;
	/// The finger in world coordinates, z 0.
	engine::Vec3 MousePos;
	/// Arrow minus area.
	engine::Vec3 Direction;
	engine::Ref<engine::GameObject> Arrow;
	/// In the current selection.
	bool IsClick = false;
	engine::Ref<engine::GameObject> RedCircle;
	/// The launch-point holder.
	engine::Ref<engine::GameObject> SpawnPoints;
	/// Arrow minus launch-point holder.
	engine::Vec3 PointDirection;
	/// The finger has left the selected area; the line follows it.
	bool Touching = false;
	bool IsCountZero = false;
	/// The area this one is aimed at; nothing acts on it.
	engine::Ref<engine::GameObject> Target;

	/// The player's purchased start units and rate on this area.
	void SetSoldierCount();
	/// The player's palette entry and icons on this area.
	void SetColor();
	/// Hides the line and the arrow and leaves the selection.
	void ResetLine();

	void OnPointerExit() override;

protected:
	void Awake() override;
	void Start() override;
	void Update() override;
};
