#pragma once
// A picture: on a UI object it fills the object's UIRect (a button's face,
// a panel, a progress ring); on a world object without a UIRect it is drawn
// at the object's transform, worldSize across (an area's "full" marker).
//
// An image with raycastTarget set takes presses on the UI: RaycastUI finds
// the topmost one under the pointer, and the press does not reach the map.
// A decorative image over a button clears raycastTarget so the button below
// still gets the press.
//
// Fill shows part of the picture, for bars and cooldown rings: horizontal
// fills from the left (fillOrigin 0) or the right (1), vertical from the
// bottom (0) or the top (1), radial360 sweeps around the centre starting at
// the bottom (0), right (1), top (2) or left (3). The backend cuts the quad;
// fillAmount is clamped to 0..1 when drawn, so a tween may overshoot.

#include "engine/core/GameObject.h"
#include "engine/render/RenderTypes.h"

#include <string>

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
template <>
struct EnumRange<FillMethod> {
	static constexpr int First = 0, Last = 3;
};

class Image : public Component {
public:
	static constexpr const char *ClassName = "Image";
	static void Describe(ClassBuilder<Image> &b);

	/// Text id of the art; empty draws a plain quad of the colour.
	std::string sprite;
	Color color;
	/// 0..1 of the picture shown, when fillMethod is not None.
	float fillAmount = 1.f;
	FillMethod fillMethod = FillMethod::None;
	/// Which edge or start angle the fill grows from (see above).
	int fillOrigin = 0;
	/// Radial fills sweep clockwise from the origin, else anticlockwise.
	bool fillClockwise = true;
	/// Takes presses on the UI.
	bool raycastTarget = true;
	/// The backend fits the art inside the rect at its own aspect instead of
	/// stretching it.
	bool preserveAspect = false;
	/// World units, for an image on a world object; the object's scale
	/// applies on top.
	Vec2 worldSize{1.f, 1.f};
	/// For an image on a world object: drawn with the world's sprites by
	/// this order. UI images draw in hierarchy order.
	int sortingOrder = 0;

	/// Enabled, and the object is active in the hierarchy.
	bool Visible() const { return Shown(*this); }
};

} // namespace engine
