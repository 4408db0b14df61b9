#pragma once
// Everything to draw this frame, in the order to draw it: the list the
// backend paints from and the screenshot checks compare against.
//
// Order: first the world, every shown sprite, line, and image or text on a
// world object, by sortingOrder (low first), then by world z (larger z is
// farther from the viewer and drawn first), then by hierarchy order
// (depth-first, components in their order); then each shown canvas by
// sortingOrder (hierarchy order when equal) with its images and texts in
// hierarchy order, so later siblings and children are on top.
//
// Geometry: every item has a quad, the map from the unit square
// [-0.5, 0.5]^2 onto it, with +y of the square at the top of the art. World
// items are in world units (the backend projects them through the camera),
// UI items in screen pixels (origin top-left, y down), which is why a UI
// quad's y axis points up the screen with a negative d. bounds is the quad's
// axis-aligned box in the same units.

#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Text.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

enum class DrawKind : std::uint8_t { Sprite, Line, Image, Text };
enum class DrawSpace : std::uint8_t { World, Screen };

struct DrawItem {
	DrawKind kind = DrawKind::Sprite;
	DrawSpace space = DrawSpace::World;
	const Component *source = nullptr;
	/// Views into the component, valid until it changes or is destroyed.
	std::string_view sprite;
	std::string_view text;
	/// Final colour: a sprite's tint times its material colour.
	Color color;
	/// The item's own order in the world, its canvas's order on the UI.
	int sortingOrder = 0;
	/// World z; 0 on the UI.
	float depth = 0.f;
	/// Position in the collection walk, the last sorting key.
	std::uint32_t sequence = 0;
	Affine2 quad;
	Rect bounds;

	// Lines: the ends in world units and the width across. The quad is the
	// stroke, its x axis along the line.
	Vec3 start;
	Vec3 end;
	float width = 0.f;

	// Polygon sprites: the points in the object's local units and the map to
	// the world (quad is that map; bounds enclose the points).
	std::span<const Vec2> polygon;

	// Texts: one line's height in the item's units (pixels on the UI).
	float lineHeight = 0.f;
	TextAlignment alignment = TextAlignment::Center;
	bool bold = false;

	// Images. fillAmount is clamped to 0..1.
	FillMethod fillMethod = FillMethod::None;
	float fillAmount = 1.f;
	int fillOrigin = 0;
	bool fillClockwise = true;
	bool preserveAspect = false;
};

/// Replaces out's contents with this frame's items, reusing its storage, so
/// a warm frame allocates nothing. GameError, naming the canvas, for a
/// canvas that cannot be laid out (no Screen, a bad referenceSize or match).
void CollectDrawables(const World &world, std::vector<DrawItem> &out);

} // namespace engine
