#pragma once
// A straight stroke between two points in world space: the road drawn from
// an area to the finger while the player sweeps, or between two linked
// areas. The points are world positions, not offsets from the object, so a
// line keeps its ends when its holder moves.
//
//   auto &road = owner.AddComponent<engine::LineRenderer>();
//   road.SetPositions(from.Position(), to.Position());

#include "engine/core/GameObject.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class LineRenderer : public Component {
public:
	static constexpr const char *ClassName = "LineRenderer";
	static void Describe(ClassBuilder<LineRenderer> &b);

	/// World units.
	Vec3 start;
	/// World units.
	Vec3 end;
	/// World units across, e.g. 0.1.
	float width = 0.1f;
	Color color;
	/// Higher is drawn on top; ties go by z, then hierarchy order.
	int sortingOrder = 0;

	/// Both ends at once, in world units.
	void SetPositions(Vec3 from, Vec3 to)
	{
		start = from;
		end = to;
	}
	/// Enabled, and the object is active in the hierarchy.
	bool Visible() const { return Shown(*this); }
};

} // namespace engine
