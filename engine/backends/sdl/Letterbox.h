#pragma once
// LIMITATIONS: pure arithmetic on output pixels; window points on a
// high-DPI screen must be scaled to output pixels first.
// DEPENDENCIES: engine_core, engine_render (Screen, Rect).
//
// Where the game's portrait view sits inside a window or surface of any
// shape: as large as fits at the view's aspect, centred, with bars on the
// two remaining sides. The game sees a Screen of the view's size in whole
// pixels; the view itself may be a fraction of a pixel off that (562.5 x
// 1000 in a 1000 x 1000 window), so the maps below scale by the tiny
// difference both ways and a pointer lands exactly where the art is drawn.
//
//   engine::Letterbox box = engine::Letterbox::Fit({1000.f, 1000.f});
//   engine::Vec2 view = box.ToView({500.f, 500.f});   // the view's centre

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Screen.h"

namespace engine {

struct Letterbox {
	/// Width over height of the game's view: 9:16 portrait.
	static constexpr float PortraitAspect = 9.f / 16.f;

	/// Output pixels of the view's top-left corner.
	Vec2 origin;
	/// Output pixels the view covers.
	Vec2 size{540.f, 960.f};
	/// The view in whole pixels, as the world's Screen service holds it.
	Screen screen{540, 960};

	/// The largest view of that aspect centred in an output of that size.
	/// GameError naming the values when either has no area.
	static Letterbox Fit(Vec2 outputPixels, float aspect = PortraitAspect);

	/// Output pixels to screen pixels of the view (origin top-left); points
	/// in the bars land outside 0..screen.
	Vec2 ToView(Vec2 outputPixels) const;
	/// Screen pixels of the view to output pixels.
	Vec2 ToOutput(Vec2 viewPixels) const;
	/// The output pixels of the view as a rect (min top-left).
	Rect OutputRect() const { return {origin, origin + size}; }
	/// Whether a point in screen pixels of the view lies on it rather than
	/// in a bar.
	bool InView(Vec2 viewPixels) const
	{
		return Rect{{}, {static_cast<float>(screen.width), static_cast<float>(screen.height)}}.Contains(viewPixels);
	}
	/// The point moved onto the view's nearest edge when it is in a bar.
	Vec2 ClampToView(Vec2 viewPixels) const;
	/// Screen pixels of the view to output pixels, as a map.
	Affine2 ViewToOutput() const;
};

} // namespace engine
