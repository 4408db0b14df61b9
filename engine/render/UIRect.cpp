/*
 * Works out UI rects by recursing up to the canvas's object and placing one UIRect per level on
 * the way back. Nothing is kept between calls, so a query sees the current anchors, sizes and
 * scales at the cost of a walk up the parents.
 */
#include "engine/render/UIRect.h"

namespace engine {

namespace {

// The frame of object, a descendant of (or equal to) the canvas's object.
UIFrame FrameOf(const GameObject &object, const GameObject &canvasObject, Vec2 canvasSize)
{
	if(&object == &canvasObject)
		return UIFrame::Root(canvasSize);
	UIFrame parent = FrameOf(*object.Parent(), canvasObject, canvasSize);
	const UIRect *rect = object.TryGet<UIRect>();
	return rect ? parent.Place(*rect, object.LocalScale().XY()) : parent;
}

} // namespace

UIFrame UIFrame::Place(const UIRect &child, Vec2 localScale) const
{
	Vec2 size = rect.Size();
	Vec2 anchorLow{rect.min.x + child.anchorMin.x * size.x, rect.min.y + child.anchorMin.y * size.y};
	Vec2 anchorHigh{rect.min.x + child.anchorMax.x * size.x, rect.min.y + child.anchorMax.y * size.y};
	Vec2 span = anchorHigh - anchorLow;
	Vec2 own = span + child.sizeDelta;
	// In a parent 1000 wide from 0, anchors 0.2 and 0.6 span 400 and sizeDelta 100 makes the width
	// 500; pivot 0.5 and anchoredPosition 10 put the pivot at 200 + 200 + 10 = 410.
	Vec2 pivotAt = Vec2{anchorLow.x + span.x * child.pivot.x, anchorLow.y + span.y * child.pivot.y} + child.anchoredPosition;

	UIFrame placed;
	// The pivot becomes the origin, so a width of 500 at pivot 0.5 runs from -250 to 250 and
	// scaling leaves the pivot in place.
	placed.rect.min = {-own.x * child.pivot.x, -own.y * child.pivot.y};
	placed.rect.max = placed.rect.min + own;
	placed.scale = {scale.x * localScale.x, scale.y * localScale.y};
	// Mapped with this frame's scale, not the child's, which must not move its own pivot.
	placed.offset = ToCanvas(pivotAt);
	return placed;
}

void UIRect::Describe(ClassBuilder<UIRect> &b)
{
	b.Field("anchorMin", &UIRect::anchorMin)
		.Field("anchorMax", &UIRect::anchorMax)
		.Field("anchoredPosition", &UIRect::anchoredPosition)
		.Field("sizeDelta", &UIRect::sizeDelta)
		.Field("pivot", &UIRect::pivot);
}

Canvas &UIRect::GetCanvas() const
{
	Canvas *canvas = Canvas::Of(Owner());
	// Checked before the message is built: layout asks every frame.
	if(!canvas)
		throw GameError("UI object \"" + Owner().Path() + "\" is not under a Canvas");
	return *canvas;
}

UIFrame UIRect::Frame() const
{
	const Canvas &canvas = GetCanvas();
	return FrameOf(Owner(), canvas.Owner(), canvas.Size());
}

UIFrame UIRect::ParentFrame() const
{
	const Canvas &canvas = GetCanvas();
	// The canvas object's parent lies above the canvas, so a recursion started there would never
	// meet its end.
	if(&Owner() == &canvas.Owner())
		return UIFrame::Root(canvas.Size());
	return FrameOf(*Owner().Parent(), canvas.Owner(), canvas.Size());
}

Rect UIRect::ScreenRect() const
{
	const Canvas &canvas = GetCanvas();
	CanvasSpace space = canvas.Space();
	return space.ToScreen(FrameOf(Owner(), canvas.Owner(), space.Size()).CanvasRect());
}

} // namespace engine
