#pragma once
// Where a UI object sits on its canvas. Every UI object under a Canvas has
// one; its rect is worked out from the parent's rect:
//
//  - the anchors pick a part of the parent's rect (anchorMin and anchorMax,
//    0..1 of its width and height): a point when they are equal, a strip or
//    an area when they differ, which then stretches with the parent;
//  - sizeDelta is added to the anchored part's size;
//  - the pivot (0..1 inside the rect) is placed at the point of the anchored
//    part at the pivot's fractions, moved by anchoredPosition;
//  - the object's local scale (x, y) scales the rect, and everything under
//    it, about the pivot, so a pulsing button carries its label.
//
// The object's local position and rotation are not used: anchoredPosition
// places UI. An object under a canvas without a UIRect fills its parent's
// rect. Units are canvas units (see Canvas.h).

#include "engine/core/GameObject.h"
#include "engine/render/Canvas.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class UIRect;

/// A UI object's rect in its own frame (origin at its pivot, unscaled) and
/// the map from that frame to canvas units: p * scale + offset.
struct UIFrame {
	Rect rect;
	Vec2 scale{1.f, 1.f};
	Vec2 offset;

	/// The frame of a canvas of that size (canvas units).
	static UIFrame Root(Vec2 canvasSize) { return {{{}, canvasSize}, {1.f, 1.f}, {}}; }

	Vec2 ToCanvas(Vec2 local) const { return {local.x * scale.x + offset.x, local.y * scale.y + offset.y}; }
	/// The rect in canvas units; a negative scale mirrors, the rect stays
	/// ordered.
	Rect CanvasRect() const { return Rect::FromCorners(ToCanvas(rect.min), ToCanvas(rect.max)); }
	/// The frame of a child laid out by its UIRect in this frame and scaled
	/// by its local scale about its pivot.
	UIFrame Place(const UIRect &child, Vec2 localScale) const;
};

class UIRect : public Component {
public:
	static constexpr const char *ClassName = "UIRect";
	static void Describe(ClassBuilder<UIRect> &b);

	/// 0..1 of the parent's rect.
	Vec2 anchorMin{.5f, .5f};
	/// 0..1 of the parent's rect.
	Vec2 anchorMax{.5f, .5f};
	/// Canvas units from the anchor reference point to the pivot.
	Vec2 anchoredPosition;
	/// Canvas units added to the anchored part's size: the size itself when
	/// the anchors meet, e.g. 300 x 120 for a button.
	Vec2 sizeDelta{100.f, 100.f};
	/// 0..1 inside the rect: the point anchoredPosition places and scale
	/// scales about.
	Vec2 pivot{.5f, .5f};

	/// Both anchors at one point of the parent, e.g. (0.5, 1) for top centre.
	void SetAnchor(Vec2 point)
	{
		anchorMin = point;
		anchorMax = point;
	}

	/// The frame this object's rect lives in. GameError when the object is
	/// not under a Canvas.
	UIFrame Frame() const;
	/// The frame anchoredPosition is measured in: the parent's frame, or the
	/// canvas's own.
	UIFrame ParentFrame() const;
	/// Canvas units (origin bottom-left, y up), with every scale applied.
	Rect CanvasRect() const { return Frame().CanvasRect(); }
	/// Screen pixels (min is the top-left corner).
	Rect ScreenRect() const;
	/// The canvas this object is laid out on; GameError when there is none.
	Canvas &GetCanvas() const;
};

} // namespace engine
