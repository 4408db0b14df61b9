#pragma once
// The root of a piece of UI: menus, the battle's top bar, labels placed over
// the map. The UI is laid out on a portrait reference canvas (1080 x 1920
// by default) and scaled to the real screen, so a layout made for one phone
// holds on every other; `match` chooses whether width, height or a blend of
// the two decides the scale.
//
// Canvas space: canvas units, origin at the bottom-left corner of the
// screen, y up. It covers the whole screen, so on a screen taller than the
// reference the canvas is taller than 1920 units and edge-anchored UI keeps
// to the edges. One canvas unit is ScaleFactor() screen pixels.
//
// The canvas of an object is the topmost Canvas at or above it; a Canvas
// inside another canvas's tree is ignored.

#include "engine/core/GameObject.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Camera;

/// A canvas's mapping between canvas units and screen pixels, worked out
/// once for a whole walk over its UI.
struct CanvasSpace {
	/// Screen pixels per canvas unit.
	float scale = 1.f;
	/// Screen pixels.
	Vec2 screen{1080.f, 1920.f};

	/// Canvas units.
	Vec2 Size() const { return screen / scale; }
	Vec2 ToScreen(Vec2 canvas) const { return {canvas.x * scale, screen.y - canvas.y * scale}; }
	Vec2 ToCanvas(Vec2 pixels) const { return {pixels.x / scale, (screen.y - pixels.y) / scale}; }
	/// A canvas rect (min bottom-left) as a screen rect (min top-left).
	Rect ToScreen(const Rect &canvas) const { return Rect::FromCorners(ToScreen(canvas.min), ToScreen(canvas.max)); }
};

class Canvas : public Component {
public:
	static constexpr const char *ClassName = "Canvas";
	static void Describe(ClassBuilder<Canvas> &b);

	/// The layout's design size in canvas units, e.g. 1080 x 1920.
	Vec2 referenceSize{1080.f, 1920.f};
	/// 0 scales by width, 1 by height, between them a geometric blend.
	float match = .5f;
	/// Canvases are drawn by this order, after the world; higher on top.
	int sortingOrder = 0;

	/// 2^lerp(log2(w / refW), log2(h / refH), match): screen pixels per
	/// canvas unit. GameError naming the bad value for a size that is not
	/// positive or a match outside 0..1.
	static float ScaleFactorFor(Vec2 screenPixels, Vec2 reference, float match);

	/// This canvas on the world's screen. GameError naming the canvas for a
	/// bad referenceSize or match, or when the world has no Screen.
	CanvasSpace Space() const;
	/// Screen pixels per canvas unit.
	float ScaleFactor() const { return Space().scale; }
	/// The canvas in canvas units (the whole screen).
	Vec2 Size() const { return Space().Size(); }
	/// Canvas units (origin bottom-left, y up) to screen pixels (origin
	/// top-left, y down), and back.
	Vec2 CanvasToScreen(Vec2 canvas) const { return Space().ToScreen(canvas); }
	Vec2 ScreenToCanvas(Vec2 screenPixels) const { return Space().ToCanvas(screenPixels); }
	Rect CanvasToScreen(const Rect &canvas) const { return Space().ToScreen(canvas); }
	/// Where a world point shows through the camera, in canvas units: set it
	/// as the anchoredPosition of an element anchored at (0, 0) of a
	/// full-canvas parent to keep a label over a spot on the map.
	Vec2 WorldToCanvas(const Camera &camera, Vec3 world) const;

	/// Enabled, and the object is active in the hierarchy.
	bool Visible() const { return Shown(*this); }

	/// The topmost Canvas on the object or above it, or null.
	static Canvas *Of(const GameObject &object);
};

} // namespace engine
