/*
 * Finds the UI object under a screen point, and the button such an object belongs to. FindCanvases
 * goes down from the roots to the outermost canvases; for a shown one, Walk carries frames from
 * parent to child and tests the images. One Raycast serves one query and keeps the best hit so
 * far.
 */
#include "engine/render/UIRaycast.h"

#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/RenderKind.h"
#include "engine/render/UIRect.h"

namespace engine {

namespace {

struct Hit {
	GameObject *object = nullptr;
	int order = 0;
};

class Raycast {
public:
	explicit Raycast(Vec2 point) : point(point) {}

	void FindCanvases(GameObject &object)
	{
		if(!object.ActiveInHierarchy())
			return;
		for(const auto &component : object.Components())
			if(KindOf(*component) == RenderKind::Canvas)
			{
				const auto &canvas = static_cast<const Canvas &>(*component);
				if(canvas.Visible())
				{
					// Both are set before the walk, which reads them for the objects under this
					// canvas.
					space = canvas.Space();
					order = canvas.sortingOrder;
					Walk(object, UIFrame::Root(space.Size()), true);
				}
				// Nested canvases are part of this one, hidden or not.
				return;
			}
		for(const auto &child : object.Children())
			FindCanvases(*child);
	}

	// A hit at order 5 survives a later canvas at order 3 but gives way to a later one at order 5.
	Hit hit;

private:
	void Walk(GameObject &object, const UIFrame &parent, bool isCanvas)
	{
		if(!object.ActiveInHierarchy())
			return;
		UIFrame frame = parent;
		// The canvas's object already has the root frame, so its own UIRect is passed over.
		bool placed = isCanvas;
		bool takesHits = false;
		for(const auto &component : object.Components())
		{
			RenderKind kind = KindOf(*component);
			if(kind == RenderKind::UIRect && !placed)
			{
				frame = parent.Place(static_cast<const UIRect &>(*component), object.LocalScale().XY());
				placed = true;
			}
			else if(kind == RenderKind::Image)
			{
				const auto &image = static_cast<const Image &>(*component);
				takesHits = takesHits || (image.Visible() && image.raycastTarget);
			}
		}
		// Later objects are on top, so a later hit at the same order wins.
		if(takesHits && (!hit.object || order >= hit.order) && space.ToScreen(frame.CanvasRect()).Contains(point))
			hit = {&object, order};
		// Children are tried even when the point misses this object, since they may reach outside
		// its rect.
		for(const auto &child : object.Children())
			Walk(*child, frame, false);
	}

	Vec2 point;
	CanvasSpace space;
	int order = 0;
};

} // namespace

GameObject *RaycastUI(const World &world, Vec2 screenPixels)
{
	Raycast raycast(screenPixels);
	for(const auto &root : world.Roots())
		raycast.FindCanvases(*root);
	return raycast.hit.object;
}

Button *ButtonUnder(const GameObject &object)
{
	for(const GameObject *at = &object; at; at = at->Parent())
		if(Button *button = at->TryGet<Button>())
			return button;
	return nullptr;
}

} // namespace engine
