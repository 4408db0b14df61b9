// The areas' part of the content checks: every area's object tree as the
// battle reads it, the soldier templates, the spacing of the areas, their
// discovery and their territories.
#include "game/framework/ContentChecks.h"

#include "engine/physics/CircleShape.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/CircleCollider.h"
#include "game/battle/EmptyArea.h"
#include "game/battle/SoldierAttack.h"
#include "game/battle/SpawnSoldier.h"
#include "game/campaign/GameManager.h"
#include "game/control/FindTargetEnemy.h"
#include "game/control/Shake.h"
#include "game/data/Palette.h"
#include "game/framework/TerritoryShapes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int LeastLaunchPoints = 4;
// Fixed children of an area (the line, the arrow, the launch points, the red
// circle); the label and the full marker sit at 2 and 4.
constexpr std::size_t LineChild = 0;
// Must be authored hidden, so FirstShown steps over it and whatever it holds when it looks for the
// area's label and marker.
constexpr std::size_t ArrowChild = 1;
constexpr std::size_t LabelChild = 2;
constexpr std::size_t PointsChild = 3;
constexpr std::size_t MarkerChild = 4;
// The last fixed place. The contact circle and the territory are looked for from RedCircleChild +
// 1 onwards, so those two may come in either order.
constexpr std::size_t RedCircleChild = 5;

// A territory may leave its land by this share of the land in gaps.
constexpr double GapShare = 5e-3;

// The start-up sequence and the zoom: the discovery circles must have
// settled before the match begins, since a growing circle is also its
// area's pointer circle and catches presses meant for its neighbours.
constexpr float StartUpSeconds = .5f + GameManager::ZoomInSeconds;

// The first component the game finds "on the area or its descendants"
// once the area is in play: objects authored inactive are skipped, as they
// will be then (the level itself is authored inactive).
template <class T>
const T *FirstShown(const engine::GameObject &object)
{
	// The object's own component wins, then each active child's subtree is searched in child
	// order. The active state of the starting object itself is not tested, so the search works on
	// an area whatever its own flag says.
	if(const T *own = object.TryGet<T>())
		return own;
	for(const auto &child : object.Children())
		if(child->ActiveSelf())
			if(const T *found = FirstShown<T>(*child))
				return found;
	return nullptr;
}

// A territory's corners in world units.
territory::Polygon WorldPolygon(const engine::GameObject &territory)
{
	// The sprite's polygon is in the territory's local space. Corners of different territories can
	// be compared or summed only after each has gone through its own transform.
	territory::Polygon out;
	for(engine::Vec2 p : territory.Get<engine::SpriteRenderer>().polygon)
	{
		engine::Vec2 world = territory.TransformPoint(p);
		out.push_back({world.x, world.y});
	}
	return out;
}

} // namespace

// One area's object tree, as every part of the battle reads it.
void ContentChecks::Layout(const engine::GameObject &area)
{
	// RedCircleChild + 2 is 7, so an area needs at least eight children: six fixed ones, a contact
	// circle and a territory. Returning here also keeps the Child() calls with fixed indices below
	// within range.
	if(area.ChildCount() <= RedCircleChild + 2)
	{
		Report(area, "an area has " + std::to_string(area.ChildCount())
			+ " children, expected the line, arrow, label, launch points, full marker, red circle, contact circle"
			" and territory");
		return;
	}
	if(!area.TryGet<engine::SpriteRenderer>() || !area.TryGet<engine::CircleShape>() || !area.TryGet<Shake>())
		Report(area, "an area needs its icon SpriteRenderer, its own CircleShape and a Shake");
	if(!area.Child(LineChild).TryGet<engine::LineRenderer>())
		Report(area.Child(LineChild), "child 0 of an area must carry the selection LineRenderer");
	if(area.Child(ArrowChild).ActiveSelf())
		Report(area.Child(ArrowChild), "child 1 (the arrow head) must be authored hidden");
	// The search is depth first, so a Text placed under child 0 would be found before the count
	// label and reported. An inactive child 2 is skipped and reported as well.
	if(const engine::Text *label = FirstShown<engine::Text>(area); !label || &label->Owner() != &area.Child(LabelChild))
		Report(area, "the first label on the area must be child 2, the count label");
	const engine::GameObject &points = area.Child(PointsChild);
	if(!points.CompareTag("Points") || points.ChildCount() < LeastLaunchPoints)
		Report(points, "child 3 must be tagged \"Points\" and hold at least four launch points");
	for(const auto &child : area.Children())
		if(child.get() != &points && child->CompareTag("Points"))
			Report(*child, "only child 3 may be tagged \"Points\": waves use the last child so tagged");
	// The marker is hidden through its Image and not through its object. FirstShown skips inactive
	// objects, so a deactivated child 4 fails the first test even when its Image is in place.
	const engine::Image *marker = FirstShown<engine::Image>(area);
	if(!marker || &marker->Owner() != &area.Child(MarkerChild))
		Report(area, "the first image on the area must be child 4, the full marker");
	else if(marker->Enabled())
		Report(area.Child(MarkerChild), "the full marker must be authored hidden (its image disabled)");
	if(area.Child(RedCircleChild).ActiveSelf())
		Report(area.Child(RedCircleChild), "child 5 (the red circle) must be authored inactive");

	const engine::GameObject *contact = nullptr;
	const engine::GameObject *territory = nullptr;
	// If several children match, the last one is kept. A second contact circle is still caught by
	// the count of shapes below.
	for(std::size_t i = RedCircleChild + 1; i < area.ChildCount(); ++i)
	{
		const engine::GameObject &child = area.Child(i);
		if(child.TryGet<engine::CircleShape>())
			contact = &child;
		if(child.TryGet<MapColor>())
			territory = &child;
	}
	// Collected from the children and not from the area, so the area's own circle stays out of the
	// count. A stray circle under a launch point, for example, makes the count 2 and is reported.
	std::vector<engine::CircleShape *> shapes;
	for(const auto &child : area.Children())
		child->GetAllInChildren(shapes, true);
	if(!contact || shapes.size() != 1)
		Report(area, "an area needs exactly one contact circle among its children, after child 5: discovery"
			" counts every one");
	else
		Contact(area, *contact);
	if(!territory || !territory->TryGet<engine::SpriteRenderer>())
		Report(area, "an area needs its territory (SpriteRenderer and MapColor) after child 5");
	else if(territory->Get<engine::SpriteRenderer>().polygon.size() < 3)
		Report(*territory, "the territory's SpriteRenderer.polygon needs at least three points");

	// Only owned areas name a soldier template here; a neutral area has its EmptyArea.Map checked
	// instead.
	if(const SpawnSoldier *owned = area.TryGet<SpawnSoldier>())
	{
		// Map is compared as a MapColor component here, while EmptyArea.Map below is compared with
		// the territory object itself.
		if(!territory || owned->Map.Get() != territory->TryGet<MapColor>())
			Report(area, "SpawnSoldier.Map must be the area's territory");
		SoldierTemplate(area, owned->Soldier.Get());
	}
	// Without a territory, an unset Map equals null and passes here; the missing territory has
	// already been reported above.
	if(const EmptyArea *neutral = area.TryGet<EmptyArea>(); neutral && neutral->Map.Get() != territory)
		Report(area, "EmptyArea.Map must be the area's territory");
}

// Reached only when the area has exactly one circle among its children, so the circle judged here
// is the one the discovery counts.
void ContentChecks::Contact(const engine::GameObject &area, const engine::GameObject &contact)
{
	// "Untagged" is what marks a circle as an area for the discovery, which is why SoldierTemplate
	// demands the opposite of soldiers.
	if(!contact.CompareTag("Untagged") || contact.Layer() != BattleLayer::Contact || !contact.TryGet<CircleCollider>())
		Report(contact, "the contact circle must be \"Untagged\", on layer 2, with a CircleCollider");
	const engine::CircleShape &own = area.Get<engine::CircleShape>();
	const engine::CircleShape &inner = contact.Get<engine::CircleShape>();
	// The distance from the area's centre to the farthest point of the contact circle. With an own
	// radius of 2, a contact circle of radius 0.5 set off by 1 reaches 1.5 and passes; set off by
	// 1.5 it reaches 2 and is reported, since touching the rim is not inside.
	float reach = (inner.WorldCenter() - own.WorldCenter()).Length() + inner.WorldRadius();
	if(reach >= own.WorldRadius())
		Report(contact, "the contact circle must lie inside the area's own circle, so the discovery records its own area");
}

void ContentChecks::SoldierTemplate(const engine::GameObject &owner, const engine::GameObject *soldier)
{
	// Tested before the set of checked templates, so every owner with an unset template gets its
	// own line.
	if(!soldier)
	{
		Report(owner, "the soldier template is not set");
		return;
	}
	// Areas may share a template. The insert fails for one already seen, so its problems are
	// listed once and not again for each area using it.
	if(!checkedSoldiers.insert(soldier).second)
		return;
	if(!soldier->TryGet<SoldierAttack>() || !soldier->TryGet<engine::CircleShape>())
		Report(*soldier, "a soldier template needs a SoldierAttack and a CircleShape");
	if(soldier->Layer() != BattleLayer::Soldier)
		Report(*soldier, "soldiers must be on layer 10, which only soldiers use");
	if(soldier->CompareTag("Untagged"))
		Report(*soldier, "a soldier must carry a tag, or the discovery circles record it as an area");
}

void ContentChecks::Spacing(const engine::GameObject &view, const std::vector<const engine::GameObject *> &areas)
{
	// Each pair is visited once and reported on the later area. Circles that just touch pass:
	// centres 4 apart with radii of 2 and 2 give 4 < 4, which is false. Areas without a circle are
	// left to Layout.
	for(std::size_t i = 0; i < areas.size(); ++i)
		for(std::size_t j = i + 1; j < areas.size(); ++j)
		{
			const auto *a = areas[i]->TryGet<engine::CircleShape>();
			const auto *b = areas[j]->TryGet<engine::CircleShape>();
			if(a && b && (a->WorldCenter() - b->WorldCenter()).Length() < a->WorldRadius() + b->WorldRadius())
				Report(*areas[j], "its circle overlaps the circle of " + areas[i]->Name() + " in " + view.Name());
		}
}

void ContentChecks::Territories(const engine::GameObject &view, const std::vector<const engine::GameObject *> &areas)
{
	// Holds only the convex cells, each with its territory object for the reports. A cell missing
	// from this list also switches off the gap test at the end.
	std::vector<std::pair<const engine::GameObject *, territory::Polygon>> cells;
	for(const engine::GameObject *area : areas)
	{
		// Takes the last MapColor after the fixed children, as Layout does, so both checks judge
		// the same territory.
		const MapColor *colour = nullptr;
		for(std::size_t i = RedCircleChild + 1; i < area->ChildCount(); ++i)
			if(const MapColor *found = area->Child(i).TryGet<MapColor>())
				colour = found;
		if(!colour || colour->Owner().Get<engine::SpriteRenderer>().polygon.size() < 3)
			continue;
		territory::Polygon cell = WorldPolygon(colour->Owner());
		if(!territory::Convex(cell))
			Report(colour->Owner(), "the territory must be a convex polygon with an area");
		else
			cells.emplace_back(&colour->Owner(), std::move(cell));
	}
	// The sum is built from absolute areas, so the order in which a polygon's corners are listed
	// does not matter.
	double sum = 0.;
	// Starts inside out, so the first corner sets both ends of the bounding box.
	territory::Point low{1e30, 1e30}, high{-1e30, -1e30};
	for(std::size_t i = 0; i < cells.size(); ++i)
	{
		sum += std::abs(territory::SignedArea(cells[i].second));
		for(const territory::Point &p : cells[i].second)
		{
			low = {std::min(low.x, p.x), std::min(low.y, p.y)};
			high = {std::max(high.x, p.x), std::max(high.y, p.y)};
		}
		for(std::size_t j = i + 1; j < cells.size(); ++j)
			if(territory::Overlap(cells[i].second, cells[j].second))
				Report(*cells[i].first, "the territory overlaps the territory of " + cells[j].first->Parent()->Name());
	}
	// The land is taken as the axis-aligned rectangle around all the cells, so the territories of
	// a level must together fill a rectangle.
	double land = (high.x - low.x) * (high.y - low.y);
	// A skipped cell would look like a gap, so the test runs only when every area gave one. For
	// land of 20 by 10, the allowance is 0.005 * 200 = 1: cells adding up to 199.5 pass, 198.5 are
	// reported.
	if(cells.size() == areas.size() && !cells.empty() && std::abs(land - sum) > GapShare * land)
		Report(view, "the territories cover " + std::to_string(sum) + " of the " + std::to_string(land)
			+ " square units around them: they must tile the level's land without gaps");
}

// A discovery circle grows until it has met sides - 1 contact circles,
// its own first; the time it takes is that of the farthest one it needs.
void ContentChecks::Discovery(const std::vector<const engine::GameObject *> &areas, int sides)
{
	// The area's own contact circle is met first, so with two sides no other area is needed and
	// there is no time to measure.
	if(sides < 3)
		return;
	for(const engine::GameObject *area : areas)
	{
		const auto *own = area->TryGet<engine::CircleShape>();
		if(!own || !area->TryGet<FindTargetEnemy>())
			continue;
		// Distances from this area's centre to the near edge of every other area's contact circle,
		// which is where a growing circle first meets it.
		std::vector<float> reach;
		for(const engine::GameObject *other : areas)
			if(other != area)
				for(std::size_t i = RedCircleChild + 1; i < other->ChildCount(); ++i)
					if(const auto *contact = other->Child(i).TryGet<engine::CircleShape>())
						reach.push_back((contact->WorldCenter() - own->WorldCenter()).Length() - contact->WorldRadius());
		std::sort(reach.begin(), reach.end());
		// One of the sides - 1 circles is its own, which leaves sides - 2. With four sides and
		// sorted distances 3, 5 and 9, two are needed and the second, 5, decides; an own radius of
		// 2 leaves 3 units to grow.
		std::size_t needed = static_cast<std::size_t>(sides - 2);
		// With fewer contact circles than needed there is no entry at needed - 1 to read.
		if(reach.size() < needed)
			continue;
		// The circle starts at its own radius, so only the rest has to be grown. The result is
		// negative when the needed contact circle is already within reach, and passes.
		float seconds = (reach[needed - 1] - own->WorldRadius()) / FindTargetEnemy::GrowthRate;
		if(seconds > StartUpSeconds)
			Report(*area, "its discovery takes " + std::to_string(seconds) + " s to reach " + std::to_string(needed)
				+ " other areas, longer than the start of a match (" + std::to_string(StartUpSeconds)
				+ " s): while it grows it catches presses meant for its neighbours");
	}
}
