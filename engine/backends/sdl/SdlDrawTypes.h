#pragma once
// LIMITATIONS: plain values, no behaviour.
// DEPENDENCIES: engine_core (Color).
//
// What the window and the offscreen target share about drawing: where the
// art and the font come from, what a frame cost, and a pixel read back.

#include "engine/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

struct SdlDrawSettings {
	/// The content folder; sprites are <content>/art/<id>.svg (or .png).
	std::filesystem::path content = "content";
	/// A font file with Latin and CJK glyphs. Empty: the MARCH_FONT
	/// environment variable, then fontconfig's "WenQuanYi Zen Hei". A file
	/// named here that cannot be opened means no text, with one log line.
	std::string font;
	/// The bars beside or above the view.
	Color barColor{.06f, .06f, .08f, 1.f};
	/// The world's art goes on into the bars (the screen interface stays in
	/// the view): a phone's screen is taller than the view, and black bars
	/// on it look like a page, not a game. Touches there still do nothing.
	bool worldInBars = false;
};

/// Counts for the last frame drawn.
struct SdlDrawStats {
	/// Draw-list items.
	int items = 0;
	/// SDL_RenderGeometry calls: one per run of items sharing a texture.
	int drawCalls = 0;
	/// Triangles sent.
	int triangles = 0;
	/// Sprite art rasterised (first use, or a large change of scale).
	int rasterised = 0;
	/// Turned art prepared: small sprites drawn at a slant come from a sheet
	/// of the art turned every way, one per art and size.
	int turnedSheets = 0;
	/// Territory layers whose outlines were filled again, and territories
	/// whose pixels were drawn again (by that or by a change of colour).
	int territoryLayersFilled = 0;
	int territoriesRedrawn = 0;
};

/// One pixel as read back from a target.
struct Rgba8 {
	std::uint8_t r = 0;
	std::uint8_t g = 0;
	std::uint8_t b = 0;
	std::uint8_t a = 0;

	constexpr bool operator==(const Rgba8 &) const = default;
};

} // namespace engine
