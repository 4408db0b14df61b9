/*
 * Flattens a world's object trees into one list of draw items in painting order. A Collector walks
 * each root depth first and hands down a UIContext with the canvas mapping and the frame of the
 * nearest rect. Images and texts that have a context get screen-space quads, and the other
 * drawables get world-space ones. Each item also takes a running number, so items that tie in the
 * final sort keep their tree order.
 */
#include "engine/render/DrawList.h"

#include "engine/render/Canvas.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderKind.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/UIRect.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// What an object hands down to its children. Each rect changes its own copy, so siblings start
// from the same parent values.
struct UIContext {
	CanvasSpace space;
	UIFrame frame;
	int order = 0;
	// A hidden canvas still hands down a context, with this false; a null one would send its
	// images and texts into the world instead.
	bool shown = false;
	/// Degrees, counter-clockwise on the canvas: each rect turns about its
	/// own centre by the sum of its and its ancestors' z rotations.
	float rotation = 0.f;
};

Rect BoundsOf(const Affine2 &quad)
{
	// The quad maps a unit square centred on the origin, so each half extent is half the sum of
	// both edges' absolute parts: edges (0, 4) and (-2, 0) give 1 by 2.
	Vec2 half{.5f * (std::fabs(quad.a) + std::fabs(quad.c)), .5f * (std::fabs(quad.b) + std::fabs(quad.d))};
	Vec2 centre{quad.tx, quad.ty};
	return {centre - half, centre + half};
}

Affine2 WorldQuad(const GameObject &object, Vec2 size)
{
	return object.LocalToWorld() * Affine2::Trs({}, 0.f, size);
}

Affine2 ScreenQuad(const UIFrame &frame, const CanvasSpace &space)
{
	Vec2 size = frame.rect.Size();
	Vec2 centre = space.ToScreen(frame.ToCanvas(frame.rect.Center()));
	// The height is negated because canvas y runs up and screen y down; the square's upper edge
	// thus lands above the centre.
	return {size.x * frame.scale.x * space.scale, 0.f, 0.f, -size.y * frame.scale.y * space.scale, centre.x, centre.y};
}

// NaN would break the sort's ordering, and with it the sort.
float SafeDepth(float z)
{
	return std::isnan(z) ? 0.f : z;
}

bool DrawnBefore(const DrawItem &a, const DrawItem &b)
{
	if(a.space != b.space)
		return a.space == DrawSpace::World;
	if(a.sortingOrder != b.sortingOrder)
		return a.sortingOrder < b.sortingOrder;
	if(a.depth != b.depth)
		return a.depth > b.depth;
	// The sequence is unique within a collection, so no two items compare equal and std::sort,
	// which is not stable, still gives one fixed order.
	return a.sequence < b.sequence;
}

class Collector {
public:
	explicit Collector(std::vector<DrawItem> &out) : out(out) {}

	void Walk(const GameObject &object, const UIContext *ui)
	{
		if(!object.ActiveInHierarchy())
			return;
		// The canvas or the rect go first: they place everything else here.
		UIContext own;
		const UIContext *here = ui;
		for(const auto &component : object.Components())
		{
			// The static_casts below are unchecked and rely on this kind matching the component's
			// real type.
			RenderKind kind = KindOf(*component);
			if(!ui && here == ui && kind == RenderKind::Canvas)
			{
				const auto &canvas = static_cast<const Canvas &>(*component);
				own.shown = canvas.Visible();
				own.order = canvas.sortingOrder;
				// Space is asked only of a visible canvas, so bad settings on a hidden one do not
				// throw here.
				if(own.shown)
				{
					own.space = canvas.Space();
					own.frame = UIFrame::Root(own.space.Size());
				}
				here = &own;
			}
			else if(ui && here == ui && kind == RenderKind::UIRect && ui->shown)
			{
				own = *ui;
				own.frame = ui->frame.Place(static_cast<const UIRect &>(*component), object.LocalScale().XY());
				own.rotation = ui->rotation + object.LocalRotation();
				here = &own;
			}
		}

		for(const auto &component : object.Components())
			switch(KindOf(*component))
			{
				// Sprites and lines take no context, so they stay world items even beneath a
				// canvas, shown or hidden.
				case RenderKind::Sprite:
					AddSprite(static_cast<const SpriteRenderer &>(*component));
					break;
				case RenderKind::Line:
					AddLine(static_cast<const LineRenderer &>(*component));
					break;
				case RenderKind::Image:
					AddImage(static_cast<const Image &>(*component), here);
					break;
				case RenderKind::Text:
					AddText(static_cast<const Text &>(*component), here);
					break;
				default:
					break;
			}

		// The children may be given the address of this call's own context, which holds because
		// their walks finish before it returns.
		for(const auto &child : object.Children())
			Walk(*child, here);
	}

private:
	// The returned reference is good only until the next Add, which may reallocate the list. With
	// a context the placement is complete here; without one the caller must still set quad, bounds
	// and sortingOrder.
	DrawItem &Add(DrawKind kind, const Component &source, const UIContext *ui)
	{
		DrawItem &item = out.emplace_back();
		item.kind = kind;
		item.source = &source;
		item.sequence = next++;
		if(ui)
		{
			item.space = DrawSpace::Screen;
			item.sortingOrder = ui->order;
			item.quad = ScreenQuad(ui->frame, ui->space);
			item.bounds = ui->space.ToScreen(ui->frame.CanvasRect());
			if(ui->rotation != 0.f && std::isfinite(ui->rotation))
			{
				// Screen y runs down, so a turn on the canvas is the opposite
				// turn on the screen.
				Affine2 turn = Affine2::Trs({}, -ui->rotation, {1.f, 1.f});
				Affine2 &q = item.quad;
				// Only the edges are turned while tx and ty stay, so the rect spins about its own
				// centre. A 200 x 100 pixel rect turned by 90 degrees gets bounds of 100 x 200
				// around the same point.
				q = {turn.a * q.a + turn.c * q.b, turn.b * q.a + turn.d * q.b, turn.a * q.c + turn.c * q.d,
					turn.b * q.c + turn.d * q.d, q.tx, q.ty};
				item.bounds = BoundsOf(item.quad);
			}
		}
		else
			item.depth = SafeDepth(source.Owner().Position().z);
		return item;
	}

	void AddSprite(const SpriteRenderer &sprite)
	{
		if(!sprite.Visible())
			return;
		DrawItem &item = Add(DrawKind::Sprite, sprite, nullptr);
		item.sprite = sprite.sprite;
		item.color = sprite.DrawColor();
		item.sortingOrder = sprite.sortingOrder;
		// Polygon points are already in the object's own space, so size and flipX play no part in
		// this branch.
		if(!sprite.polygon.empty())
		{
			item.polygon = sprite.polygon;
			item.quad = sprite.Owner().LocalToWorld();
			// Starting from a real point keeps the world origin out of the bounds; the check above
			// ensures there is one.
			Vec2 first = item.quad.Apply(sprite.polygon.front());
			item.bounds = {first, first};
			for(Vec2 point : sprite.polygon)
			{
				Vec2 p = item.quad.Apply(point);
				item.bounds.min = {std::min(item.bounds.min.x, p.x), std::min(item.bounds.min.y, p.y)};
				item.bounds.max = {std::max(item.bounds.max.x, p.x), std::max(item.bounds.max.y, p.y)};
			}
			return;
		}
		// A flip is a negative width, which mirrors the quad; BoundsOf takes absolute values, so
		// the bounds do not change.
		item.quad = WorldQuad(sprite.Owner(), {sprite.flipX ? -sprite.size.x : sprite.size.x, sprite.size.y});
		item.bounds = BoundsOf(item.quad);
	}

	void AddLine(const LineRenderer &line)
	{
		if(!line.Visible())
			return;
		DrawItem &item = Add(DrawKind::Line, line, nullptr);
		item.color = line.color;
		item.sortingOrder = line.sortingOrder;
		item.start = line.start;
		item.end = line.end;
		item.width = line.width;
		// Replaces the owner's z that Add stored, since a line is placed by its two ends.
		item.depth = SafeDepth(.5f * (line.start.z + line.end.z));
		Vec2 along = line.end.XY() - line.start.XY();
		float length = along.Length();
		// The perpendicular is scaled to the line's width: from (0, 0) to (3, 4) at width .5 it is
		// (-.4, .3). A line too short to have a direction takes a vertical one, which avoids
		// dividing by zero.
		Vec2 across = length > 1e-6f ? Vec2{-along.y, along.x} * (line.width / length) : Vec2{0.f, line.width};
		Vec2 middle = (line.start.XY() + line.end.XY()) * .5f;
		item.quad = {along.x, along.y, across.x, across.y, middle.x, middle.y};
		item.bounds = BoundsOf(item.quad);
	}

	void AddImage(const Image &image, const UIContext *ui)
	{
		if(!image.Visible() || (ui && !ui->shown))
			return;
		DrawItem &item = Add(DrawKind::Image, image, ui);
		item.sprite = image.sprite;
		item.color = image.color;
		item.fillMethod = image.fillMethod;
		item.fillAmount = std::clamp(image.fillAmount, 0.f, 1.f);
		item.fillOrigin = image.fillOrigin;
		item.fillClockwise = image.fillClockwise;
		item.preserveAspect = image.preserveAspect;
		// Beneath a canvas, Add's placement and the canvas's order stand, and the image's own
		// sortingOrder and worldSize are ignored.
		if(!ui)
		{
			item.sortingOrder = image.sortingOrder;
			item.quad = WorldQuad(image.Owner(), image.worldSize);
			item.bounds = BoundsOf(item.quad);
		}
	}

	void AddText(const Text &text, const UIContext *ui)
	{
		if(!text.Visible() || (ui && !ui->shown))
			return;
		DrawItem &item = Add(DrawKind::Text, text, ui);
		item.text = text.text;
		item.color = text.color;
		item.alignment = text.alignment;
		item.bold = text.bold;
		// Line height is in screen pixels under a canvas, so fontSize 40 at canvas scale .5 and
		// frame scale 2 gives 40, and in world units otherwise. The absolute scale keeps a
		// mirrored object from turning it negative.
		if(ui)
			item.lineHeight = text.fontSize * ui->space.scale * std::fabs(ui->frame.scale.y);
		else
		{
			item.sortingOrder = text.sortingOrder;
			item.quad = WorldQuad(text.Owner(), text.worldSize);
			item.bounds = BoundsOf(item.quad);
			item.lineHeight = text.worldHeight * std::fabs(text.Owner().LossyScale().y);
		}
	}

	std::vector<DrawItem> &out;
	std::uint32_t next = 0;
};

} // namespace

void CollectDrawables(const World &world, std::vector<DrawItem> &out)
{
	out.clear();
	Collector collector(out);
	for(const auto &root : world.Roots())
		collector.Walk(*root, nullptr);
	// Sorting waits until every root is walked, because canvas and sorting orders apply across
	// roots.
	std::sort(out.begin(), out.end(), DrawnBefore);
}

} // namespace engine
