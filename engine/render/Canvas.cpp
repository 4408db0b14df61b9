/*
 * Turns a canvas's design size and blend into one uniform scale for the current screen, and finds
 * which canvas governs an object. Space reads the world's Screen on each call and stores nothing,
 * so a resize shows at the next call. Bad settings throw GameError before a logarithm or division
 * uses them.
 */
#include "engine/render/Canvas.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <cmath>
#include <string>

namespace engine {

namespace {

std::string Text(Vec2 v)
{
	return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + "]";
}

bool Positive(Vec2 v)
{
	return std::isfinite(v.x) && std::isfinite(v.y) && v.x > 0.f && v.y > 0.f;
}

bool InUnitRange(float value)
{
	// NaN fails both comparisons, so it is refused like any value out of range.
	return value >= 0.f && value <= 1.f;
}

} // namespace

void Canvas::Describe(ClassBuilder<Canvas> &b)
{
	b.Field("referenceSize", &Canvas::referenceSize).Field("match", &Canvas::match).Field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::ScaleFactorFor(Vec2 screenPixels, Vec2 reference, float match)
{
	// The checks come before their messages: layout asks every frame.
	if(!Positive(screenPixels))
		throw GameError("screen size " + Text(screenPixels) + " is not positive");
	if(!Positive(reference))
		throw GameError("canvas reference size " + Text(reference) + " is not positive");
	if(!InUnitRange(match))
		throw GameError("canvas match " + std::to_string(match) + " is not 0 to 1");
	// Blending logarithms lets opposite ratios cancel: a 2160 x 960 screen on a 1080 x 1920
	// reference gives 1 and -1, so match .5 yields scale 1.
	float byWidth = std::log2(screenPixels.x / reference.x);
	float byHeight = std::log2(screenPixels.y / reference.y);
	return std::exp2(Lerp(byWidth, byHeight, match));
}

CanvasSpace Canvas::Space() const
{
	// Checked here as well, so the message names the canvas that holds them.
	if(!Positive(referenceSize))
		throw GameError("canvas " + LogName() + ": referenceSize " + Text(referenceSize) + " is not positive");
	if(!InUnitRange(match))
		throw GameError("canvas " + LogName() + ": match " + std::to_string(match) + " is not 0 to 1");
	const Screen &screen = Screen::Of(GetWorld());
	CanvasSpace space;
	space.screen = {static_cast<float>(screen.width), static_cast<float>(screen.height)};
	space.scale = ScaleFactorFor(space.screen, referenceSize, match);
	return space;
}

Vec2 Canvas::WorldToCanvas(const Camera &camera, Vec3 world) const
{
	return ScreenToCanvas(camera.WorldToScreen(world.XY()));
}

Canvas *Canvas::Of(const GameObject &object)
{
	Canvas *found = nullptr;
	// Climbs to the root without stopping at the first hit, so a later, higher canvas replaces a
	// nested one.
	for(const GameObject *at = &object; at; at = at->Parent())
		if(Canvas *canvas = at->TryGet<Canvas>())
			found = canvas;
	return found;
}

} // namespace engine
