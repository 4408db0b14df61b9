#pragma once
// Small values every render component and the draw list share: axis-aligned
// rects, colour modulation and the visibility rule.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <algorithm>

namespace engine {

/// An axis-aligned rect. In canvas units min is the bottom-left corner (y
/// up); in screen pixels min is the top-left corner (y down).
struct Rect {
	Vec2 min;
	Vec2 max;

	/// The rect spanned by two opposite corners in any order.
	static constexpr Rect FromCorners(Vec2 a, Vec2 b)
	{
		return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
	}

	constexpr float Width() const { return max.x - min.x; }
	constexpr float Height() const { return max.y - min.y; }
	constexpr Vec2 Size() const { return max - min; }
	constexpr Vec2 Center() const { return (min + max) * .5f; }
	/// Half-open, so a point on an edge shared by two neighbours hits one.
	constexpr bool Contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
	constexpr bool operator==(const Rect &) const = default;
};

/// Channel by channel product: a tint applied over another colour.
constexpr Color Modulate(Color a, Color b)
{
	return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

/// A render component is drawn while it is enabled and its object is active
/// in the hierarchy.
inline bool Shown(const Component &component)
{
	return component.Enabled() && component.Owner().ActiveInHierarchy();
}

} // namespace engine
