#pragma once
// A piece of art drawn in the world at its object: areas, soldiers, roads'
// decorations. The backend draws the sprite centred on the object's
// position, rotated and scaled with its transform; CollectDrawables lists it
// with the others in draw order.
//
//   auto &art = area.AddComponent<engine::SpriteRenderer>();
//   art.sprite = "area_castle";
//   art.sortingOrder = 2;
//
// Two colours multiply: `color` is the tint that game logic and tweens set
// (a flash, a fade), `materialColor` the owner's colour that the game sets
// separately when an area changes hands, so neither overwrites the other.

#include "engine/core/GameObject.h"
#include "engine/render/RenderTypes.h"

#include <string>
#include <vector>

namespace engine {

class SpriteRenderer : public Component {
public:
	static constexpr const char *ClassName = "SpriteRenderer";
	static void Describe(ClassBuilder<SpriteRenderer> &b);

	/// Text id of the art, e.g. "area_castle"; empty draws a plain quad.
	std::string sprite;
	/// Tint, multiplied with materialColor.
	Color color;
	/// The material's colour; white leaves the art as it is.
	Color materialColor;
	/// Higher is drawn on top; ties go by z, then hierarchy order.
	int sortingOrder = 0;
	/// World units of the unscaled sprite; the object's scale applies on top.
	Vec2 size{1.f, 1.f};
	/// Mirrors the art left to right.
	bool flipX = false;
	/// When not empty, the sprite is this filled polygon (local units, in
	/// order around it) in the tint instead of art: territories are drawn so.
	std::vector<Vec2> polygon;

	/// The colour the backend draws with: tint times material.
	Color DrawColor() const { return Modulate(color, materialColor); }
	/// Enabled, and the object is active in the hierarchy.
	bool Visible() const { return Shown(*this); }
};

} // namespace engine
