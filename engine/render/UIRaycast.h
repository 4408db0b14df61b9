#pragma once
// Which UI control is under a screen point, for the usual UI rule: a press
// on a menu button belongs to the button and does not also act on the map.
//
// The hit order is the draw order reversed: canvases by sortingOrder (the
// later one in the hierarchy on top when equal), and inside a canvas later
// in depth-first order on top (children over their parent, later siblings
// over earlier ones). Only images take hits, and only while shown under a
// shown canvas with raycastTarget set; texts never do.

#include "engine/core/World.h"
#include "engine/render/Button.h"

namespace engine {

/// The topmost object under the point (screen pixels, origin top-left, y
/// down) with a shown, raycastTarget Image, or null. GameError, naming the
/// canvas, for a canvas that cannot be laid out.
GameObject *RaycastUI(const World &world, Vec2 screenPixels);

/// The Button on the object or on its nearest ancestor, interactable or not
/// (a greyed button still takes the press), or null.
Button *ButtonUnder(const GameObject &object);

} // namespace engine
