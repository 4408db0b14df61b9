/*
 * Reads and moves positions in one of two spaces, chosen by whether the object has a UIRect.
 */
#include "game/shop/Placement.h"

#include "engine/render/UIRect.h"

namespace placement {

engine::Vec2 PlaceOf(const engine::GameObject &object)
{
	if(const auto *rect = object.TryGet<engine::UIRect>())
		return rect->Frame().offset;
	return object.Position().XY();
}

void PlaceAt(engine::GameObject &object, engine::Vec2 point)
{
	auto *rect = object.TryGet<engine::UIRect>();
	if(!rect)
	{
		// The point has no depth, so the object keeps its own z.
		object.SetPosition({point, object.Position().z});
		return;
	}
	engine::Vec2 now = rect->Frame().offset;
	engine::Vec2 scale = rect->ParentFrame().scale;
	engine::Require(scale.x != 0.f && scale.y != 0.f,
		"\"" + object.Path() + "\" sits in a container of zero scale and cannot be placed");
	// anchoredPosition is in the container's units, so the canvas distance is divided by the
	// container's scale: 10 canvas units to the right under a scale of 2 adds 5.
	rect->anchoredPosition += engine::Vec2{(point.x - now.x) / scale.x, (point.y - now.y) / scale.y};
}

float LocalY(const engine::GameObject &object)
{
	if(const auto *rect = object.TryGet<engine::UIRect>())
		return rect->anchoredPosition.y;
	return object.LocalPosition().y;
}

void SetLocalY(engine::GameObject &object, float y)
{
	// Must choose the same space as LocalY, so a height read there can be changed and written back
	// here.
	if(auto *rect = object.TryGet<engine::UIRect>())
	{
		rect->anchoredPosition.y = y;
		return;
	}
	engine::Vec3 local = object.LocalPosition();
	local.y = y;
	object.SetLocalPosition(local);
}

} // namespace placement
