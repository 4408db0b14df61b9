#pragma once
// "Look at" in a flat world: the z rotation that turns an object's up axis
// (+y) along a direction. Soldiers, the selection arrow and the launch-point
// holders all face their target this way.

#include "engine/core/Math.h"

#include <cmath>

/// Degrees; x goes first into atan2 because the heading is measured from +y.
inline float FacingDegrees(engine::Vec2 direction)
{
	return -std::atan2(direction.x, direction.y) * 57.29578f;
}
