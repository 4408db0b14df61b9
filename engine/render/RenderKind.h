#pragma once
// Which part a component plays in drawing, for the walks over the whole
// scene (the draw list, UI hit tests). Worked out once per class, so the
// walk costs a table look-up per component instead of one cast per render
// class, and classes derived from a render class still count as it.

#include "engine/core/Component.h"

#include <cstdint>

namespace engine {

enum class RenderKind : std::uint8_t { Other, Sprite, Line, Image, Text, Canvas, UIRect };

/// The render part of a component that is attached to an object.
RenderKind KindOf(const Component &component);

} // namespace engine
