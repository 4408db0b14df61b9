#pragma once
// LIMITATIONS: preserveAspect applies to art only (a plain quad has no
// aspect of its own); text is not wrapped, and lines stack centred on the
// label's box; the camera's own rotation is not applied (see Camera.h).
// DEPENDENCIES: SDL2, SDL2_image, SDL2_ttf (through SdlSprites and
// SdlTextCache), engine_render.
//
// Draws a world's draw list (CollectDrawables) into an SDL renderer: the
// shared drawing code of the window and the offscreen target.
//
// A frame: the output is cleared to the bar colour, the letterboxed view to
// the main camera's background colour, and every item is drawn in list order
// clipped to the view. World items go through the main camera (a world with
// none draws only its UI, and says so once); screen items are in the view's
// pixels. Everything is SDL_RenderGeometry: sprites as textured quads with
// the item colour as vertex colour, so rotation and uneven scale are exact;
// territories (polygon sprites) as ear-clipped triangles; lines as quads;
// image fills as cut quads or a triangle fan; text lines as textured quads.
// Consecutive items on one texture, or on none, go out as one call, so
// thousands of soldiers of one art cost a single draw call.
//
// What does not change is not drawn again: a run of territories is one
// picture kept between frames, with smooth edges (SdlTerritories), and a
// small sprite at a slant is an upright copy from its art's turned sheet
// (SdlSprites::Turned), which the software renderer copies pixel for pixel
// instead of filling triangles.

#include "engine/backends/sdl/EarClipper.h"
#include "engine/backends/sdl/Letterbox.h"
#include "engine/backends/sdl/SdlDrawTypes.h"
#include "engine/backends/sdl/SdlSprites.h"
#include "engine/backends/sdl/SdlTerritories.h"
#include "engine/backends/sdl/SdlTextCache.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Camera;

class SdlPainter {
public:
	SdlPainter(SDL_Renderer &renderer, const SdlDrawSettings &settings);

	/// Fits the view into the renderer's current output and updates the
	/// screen; the window calls it before each world step.
	const Letterbox &UpdateView();
	const Letterbox &View() const { return view; }
	/// The view's size, to hand to the world as its Screen service.
	Screen &GetScreen() { return screen; }

	/// Draws one frame of the world; does not present it.
	void Draw(const World &world);
	const SdlDrawStats &LastFrame() const { return stats; }

	/// Saves what the renderer holds now as a PNG; call after Draw and
	/// before presenting. GameError naming the path when it cannot.
	void SaveScreenshot(const std::filesystem::path &path) const;
	/// The renderer's output read back as RGBA rows, top row first.
	std::vector<Rgba8> ReadPixels(int &width, int &height) const;

private:
	/// Sets up this frame's maps from the main camera; null without one.
	const Camera *PlaceCamera(const World &world);
	void Paint(const DrawItem &item);
	void PaintSprite(const DrawItem &item, const Affine2 &map);
	void PaintPolygon(const DrawItem &item, const Affine2 &map);
	/// Paints the territories from first on that follow one another in the
	/// list; returns the index past them.
	std::size_t PaintTerritories(std::size_t first);
	/// A slanted small sprite from its art's turned sheet; false when it is
	/// not one.
	bool PaintTurned(const DrawItem &item, const Affine2 &map);
	/// The turned sheet, its block (tint) and cell (angle) for a slanted
	/// small sprite; null when it is not one.
	const SdlSprites::Sheet *TurnedSheet(const DrawItem &item, const Affine2 &map, int &block, int &index);
	void PrepareSheets();
	/// Rasterises the art of images not shown yet (a closed panel) while
	/// this frame's drawing has taken less than SpareMs, so a panel that
	/// opens does not wait for its art.
	void PrepareArt(const World &world, std::uint64_t drawStarted);
	/// An upright copy of the texture's region uv onto place.
	void Copy(const SDL_Rect &place, float u0, float v0, float u1, float v1, SDL_Color color);
	void PaintImage(const DrawItem &item, const Affine2 &map);
	void PaintText(const DrawItem &item, const Affine2 &map);

	/// Switches the batch to a texture, sending what was queued for another.
	void Use(SDL_Texture *texture);
	/// The region [x0, x1] x [y0, y1] of the unit square through map, the
	/// texture's matching region on it.
	void Region(const Affine2 &map, float x0, float y0, float x1, float y1, SDL_Color color);
	/// The slice of the unit square swept from the centre, from angle start
	/// by sweep degrees (art space: y up, anticlockwise positive).
	void Fan(const Affine2 &map, float start, float sweep, SDL_Color color);
	void Vertex(const Affine2 &map, Vec2 square, SDL_Color color);
	void Flush();

	SDL_Renderer &renderer;
	SdlDrawSettings settings;
	SdlSprites sprites;
	SdlTextCache texts;
	SdlTerritories territories;
	EarClipper clipper;
	Letterbox view;
	Screen screen{540, 960};
	SdlDrawStats stats;

	// This frame's maps to output pixels.
	Affine2 worldToOutput;
	Affine2 viewToOutput;
	// World units to view pixels along y, for world text sizes.
	float pixelsPerUnit = 1.f;
	bool hasCamera = false;

	std::vector<DrawItem> items;
	// Art to prepare, largest need last, and the frames since the scene
	// was searched for it.
	std::vector<std::pair<std::string, Vec2>> unpreparedArt;
	std::vector<Image *> allImages;
	int framesSinceArtSearch = 1 << 20;
	// This frame's output clip (the view), and the territory runs so far.
	SDL_Rect clip{0, 0, 0, 0};
	int territoryRuns = 0;
	std::vector<const DrawItem *> run;
	std::vector<Affine2> runMaps;
	SDL_Texture *batchTexture = nullptr;
	std::vector<SDL_Vertex> vertices;
	std::vector<int> indices;

	// Each warned about once, not once a frame.
	std::string lastCameraError;
	std::string lastCollectError;
	bool warnedGeometry = false;
};

} // namespace engine
