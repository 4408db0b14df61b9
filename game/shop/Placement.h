#pragma once
// Where the panels' moving pieces stand. Panels are built of UI elements,
// which the canvas places by their UIRect, not by their transform, so a
// move between two pieces is made in canvas units through the element's
// anchoredPosition; a piece without a UIRect (art drawn in the world) moves
// by its world position. Both ends of a move must be of the same kind.

#include "engine/core/GameObject.h"

namespace placement {

/// A UI element's pivot in canvas units, or a world object's position.
engine::Vec2 PlaceOf(const engine::GameObject &object);
/// Moves the object so that PlaceOf answers point. GameError for a UI
/// element inside a container of zero scale, which cannot be placed.
void PlaceAt(engine::GameObject &object, engine::Vec2 point);

/// The local height a piece drifts by: a UI element's anchored y, or the
/// local y of a world object.
float LocalY(const engine::GameObject &object);
void SetLocalY(engine::GameObject &object, float y);

} // namespace placement
