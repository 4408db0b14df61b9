/*
 * Turns a world's draw list into batched SDL geometry and reads finished frames back as pixels or
 * a PNG. Draw runs the frame: it fits the view, builds the maps to output pixels, collects the
 * items, then sends them through Paint or PaintTerritories. The painting methods share one batch:
 * Use picks its texture, Region, Fan, Copy and PaintPolygon append vertices and indices, and Flush
 * submits them. Use must therefore come before the vertices that need its texture, and the last
 * Flush before sprites.EndFrame, which may destroy textures.
 */
#include "engine/backends/sdl/SdlPainter.h"
#include "engine/backends/sdl/SdlClock.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/UIRect.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace engine {

namespace {

// NaN counts as 0 and values outside 0 to 1 are clamped before scaling, so the cast cannot wrap.
// An input of .5 gives 127.5, which lround takes to 128.
std::uint8_t Channel(float value)
{
	return static_cast<std::uint8_t>(std::lround(std::clamp(std::isnan(value) ? 0.f : value, 0.f, 1.f) * 255.f));
}

SDL_Color ToSdl(Color color)
{
	return {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
}

float Length(float x, float y)
{
	return std::sqrt(x * x + y * y);
}

// Output pixels the map stretches the unit square's two axes to.
Vec2 AxisPixels(const Affine2 &map)
{
	return {Length(map.a, map.b), Length(map.c, map.d)};
}

// The point where a ray from the square's centre at that angle (degrees)
// leaves the square.
Vec2 OnEdge(float degrees)
{
	float radians = degrees * DegToRad;
	Vec2 direction{std::cos(radians), std::sin(radians)};
	// Dividing by the larger component puts that one at .5 in size. At 45 degrees both are about
	// .707, so the point is the corner (.5, .5). The larger component of a unit vector is at least
	// .707, so the divisor is not zero.
	return direction * (.5f / std::max(std::fabs(direction.x), std::fabs(direction.y)));
}

// Only world polygons can be gathered into a kept picture; a polygon in screen space goes through
// Paint to PaintPolygon.
bool IsTerritory(const DrawItem &item)
{
	return item.kind == DrawKind::Sprite && item.space == DrawSpace::World && !item.polygon.empty();
}

// Radial fills start at the bottom, right, top or left.
float RadialStart(int origin)
{
	constexpr std::array<float, 4> starts{-90.f, 0.f, 90.f, 180.f};
	// The mask keeps the index inside the array for an origin out of range: 5 reads entry 1 and -1
	// reads entry 3.
	return starts[static_cast<std::size_t>(origin & 3)];
}

} // namespace

// The view is fitted here so that View and GetScreen already reflect the output before the first
// Draw.
SdlPainter::SdlPainter(SDL_Renderer &renderer, const SdlDrawSettings &settings)
	: renderer(renderer), settings(settings), sprites(renderer, settings.content / "art"),
	texts(renderer, settings.font), territories(renderer)
{
	UpdateView();
}

const Letterbox &SdlPainter::UpdateView()
{
	int width = 0;
	int height = 0;
	// A minimised window has no area: keep the last view until it returns.
	if(SDL_GetRendererOutputSize(&renderer, &width, &height) == 0 && width > 0 && height > 0)
	{
		view = Letterbox::Fit({static_cast<float>(width), static_cast<float>(height)});
		// Assigned in place, so a reference obtained from GetScreen sees the new size.
		screen = view.screen;
	}
	return view;
}

void SdlPainter::Draw(const World &world)
{
	// Taken before any work, because PrepareArt measures what is left of the frame's time from
	// this point.
	const std::uint64_t drawStarted = SDL_GetPerformanceCounter();
	stats = {};
	UpdateView();
	viewToOutput = view.ViewToOutput();

	SDL_RenderSetClipRect(&renderer, nullptr);
	SDL_SetRenderDrawBlendMode(&renderer, SDL_BLENDMODE_NONE);
	SDL_Color bars = ToSdl(settings.barColor);
	SDL_SetRenderDrawColor(&renderer, bars.r, bars.g, bars.b, 255);
	SDL_RenderClear(&renderer);

	// Needs viewToOutput from this frame, since worldToOutput is composed from it.
	const Camera *camera = PlaceCamera(world);
	hasCamera = camera != nullptr;
	SDL_Color background = ToSdl(camera ? camera->backgroundColor : Color{0.f, 0.f, 0.f, 1.f});
	SDL_SetRenderDrawColor(&renderer, background.r, background.g, background.b, 255);
	SDL_FRect fill{view.origin.x, view.origin.y, view.size.x, view.size.y};
	// Twice the origin plus the size spans the view and equal bars on both sides: an origin of 100
	// and a width of 540 give 740.
	if(settings.worldInBars)
		fill = {0.f, 0.f, view.origin.x * 2.f + view.size.x, view.origin.y * 2.f + view.size.y};
	SDL_RenderFillRectF(&renderer, &fill);

	// Art that reaches past the view stops at its edge, not in the bars,
	// unless the world is drawn into them.
	Rect outputRect = view.OutputRect();
	if(settings.worldInBars)
		outputRect = {{0.f, 0.f}, {fill.w, fill.h}};
	// The edges are rounded, not the size, so the clip ends on the pixel nearest the true edge.
	// From 10.4 to 20.6 gives left 10 and width 11; rounding the width of 10.2 alone would stop a
	// pixel short.
	int left = static_cast<int>(std::lround(outputRect.min.x));
	int top = static_cast<int>(std::lround(outputRect.min.y));
	clip = {left, top, static_cast<int>(std::lround(outputRect.max.x)) - left,
		static_cast<int>(std::lround(outputRect.max.y)) - top};
	SDL_RenderSetClipRect(&renderer, &clip);
	SDL_SetRenderDrawBlendMode(&renderer, SDL_BLENDMODE_BLEND);

	try
	{
		CollectDrawables(world, items);
		lastCollectError.clear();
	}
	catch(const GameError &error)
	{
		// The same broken canvas every frame is one log line, not sixty a second.
		if(lastCollectError != error.what())
			Log().error("draw: nothing drawn this frame: {}", error.what());
		lastCollectError = error.what();
		// A list left half filled by the exception is dropped; the rest of the frame still runs on
		// an empty one, so the batch and the caches are closed as usual.
		items.clear();
	}

	// A new tint can make a sheet's texture anew: all are made before any
	// batch draws from one.
	PrepareSheets();
	// Numbers the runs from 0 in each frame, so a run in the same place in the list asks
	// SdlTerritories under the same number as before.
	territoryRuns = 0;
	// PaintTerritories returns an index past the items it consumed, while Paint takes one. Both
	// keep list order, which decides what covers what.
	for(std::size_t i = 0; i < items.size();)
		if(IsTerritory(items[i]) && hasCamera)
			i = PaintTerritories(i);
		else
			Paint(items[i++]);
	// Must precede the EndFrame calls: queued vertices still refer to textures that
	// sprites.EndFrame may destroy or replace.
	Flush();
	// Leaves no texture pointer in the batch, so the next frame's first Use cannot match one
	// destroyed in between.
	Use(nullptr);
	SDL_RenderSetClipRect(&renderer, nullptr);
	PrepareArt(world, drawStarted);
	sprites.EndFrame(stats);
	territories.EndFrame(territoryRuns);
	stats.items = static_cast<int>(items.size());
}

const Camera *SdlPainter::PlaceCamera(const World &world)
{
	std::string problem;
	const Camera *camera = Camera::Main(world);
	if(!camera)
		problem = "the world has no main camera; only its UI is drawn";
	else
		try
		{
			Vec2 origin = camera->WorldToScreen({0.f, 0.f});
			pixelsPerUnit = camera->PixelsPerUnit();
			// The inner map scales world units to view pixels and flips y, as world y goes up and
			// view y down. With 50 pixels per unit and the world origin at (270, 480), world (1,
			// 2) lands at (320, 380); viewToOutput is then applied to that.
			worldToOutput = viewToOutput * Affine2{pixelsPerUnit, 0.f, 0.f, -pixelsPerUnit, origin.x, origin.y};
		}
		catch(const GameError &error)
		{
			problem = std::string(error.what()) + "; only the UI is drawn";
		}
	if(!problem.empty() && problem != lastCameraError)
		Log().warn("draw: {}", problem);
	// Stored even when empty, so a problem that goes away and comes back is logged again, while
	// one that persists is logged once.
	lastCameraError = problem;
	return problem.empty() ? camera : nullptr;
}

void SdlPainter::Paint(const DrawItem &item)
{
	if(item.color.a <= 0.f)
		return;
	Affine2 map;
	if(item.space == DrawSpace::World)
	{
		// Without a camera worldToOutput was not set for this frame, so world items must not reach
		// it.
		if(!hasCamera)
			return;
		map = worldToOutput * item.quad;
	}
	else
		map = viewToOutput * item.quad;

	switch(item.kind)
	{
		case DrawKind::Sprite:
			if(item.polygon.empty())
				PaintSprite(item, map);
			else
				PaintPolygon(item, map);
			break;
		case DrawKind::Line:
			Use(nullptr);
			Region(map, -.5f, -.5f, .5f, .5f, ToSdl(item.color));
			break;
		case DrawKind::Image:
			PaintImage(item, map);
			break;
		case DrawKind::Text:
			PaintText(item, map);
			break;
	}
}

// Invisible territories are passed over but still consumed, and a run stops at MostPerLayer,
// leaving the rest to the next call. The run holds pointers into items, so items must not change
// until the run is painted.
std::size_t SdlPainter::PaintTerritories(std::size_t first)
{
	run.clear();
	runMaps.clear();
	std::size_t end = first;
	for(; end < items.size() && IsTerritory(items[end]) && run.size() < SdlTerritories::MostPerLayer; ++end)
		if(items[end].color.a > 0.f)
		{
			run.push_back(&items[end]);
			runMaps.push_back(worldToOutput * items[end].quad);
		}
	if(run.empty())
		return end;
	// The flag is read from sprites, handed to territories and passed back if set afterwards, so
	// that the two go by one flag for the frame's costly work.
	bool spent = sprites.Spent();
	const SdlTerritories::Picture *picture = territories.Get(territoryRuns++, run, runMaps, clip, spent, stats);
	if(spent)
		sprites.Spend();
	if(!picture)
	{
		// With no picture to use, the same run is drawn as plain triangles, with the maps already
		// worked out.
		for(std::size_t i = 0; i < run.size(); ++i)
			PaintPolygon(*run[i], runMaps[i]);
		return end;
	}
	Use(picture->texture);
	// White vertices leave the colours held in the picture unchanged.
	Copy(picture->place, 0.f, 0.f, 1.f, 1.f, {255, 255, 255, 255});
	return end;
}

// Called twice for a slanted sprite that gets painted, from PrepareSheets and from PaintTurned.
// Both calls count in sprites.Turned, which makes a sheet only after enough requests in the frame
// before.
const SdlSprites::Sheet *SdlPainter::TurnedSheet(const DrawItem &item, const Affine2 &map, int &block, int &index)
{
	// Only a slant: upright and quarter-turned art is copied as it is.
	float across = Length(map.a, map.b);
	float up = Length(map.c, map.d);
	// Written as a negated test so that NaN is refused too. The extra half pixel allows for the
	// rounding below; a size that still rounds past LargestTurned is refused by Turned.
	if(!(across >= 1.f && up >= 1.f) || across > SdlSprites::LargestTurned + .5f || up > SdlSprites::LargestTurned + .5f)
		return nullptr;
	// The tolerance is relative to the width: at 40 pixels across, an a or b below .04 counts as
	// no slant.
	if(std::fabs(map.a) < 1e-3f * across || std::fabs(map.b) < 1e-3f * across)
		return nullptr;
	// Sheets hold turns of the art, not shears.
	if(std::fabs(map.a * map.c + map.b * map.d) > 1e-3f * across * up)
		return nullptr;
	// Unmirrored art has its x to the right and its up towards negative y, so a=10, d=-10 gives a
	// determinant of -100. Mirrored in x, a=-10, d=-10 gives +100.
	bool flipped = map.a * map.d - map.b * map.c > 0.f;
	const SdlSprites::Sheet *sheet = sprites.Turned(item.sprite, static_cast<int>(std::lround(across)),
		static_cast<int>(std::lround(up)), flipped, ToSdl(item.color), block, stats);
	if(!sheet)
		return nullptr;
	// A flipped sheet is rendered with its x axis negated, so its angle is measured from the
	// reversed axis to pick the matching cell.
	float angle = flipped ? std::atan2(-map.b, -map.a) : std::atan2(map.b, map.a);
	long turn = std::lround(angle / (2.f * Pi) * static_cast<float>(SdlSprites::Turns));
	// atan2 gives negative angles for half the circle and % keeps the sign, so Turns is added and
	// the remainder taken again: turn -3 becomes cell Turns - 3.
	index = static_cast<int>(((turn % SdlSprites::Turns) + SdlSprites::Turns) % SdlSprites::Turns);
	return sheet;
}

void SdlPainter::PrepareSheets()
{
	for(const DrawItem &item : items)
	{
		// These tests mirror the ones in Paint and PaintSprite, so items that will not be painted
		// as a sprite do not count as requests or cause a sheet to be made.
		if(item.kind != DrawKind::Sprite || !item.polygon.empty() || item.sprite.empty() || item.color.a <= 0.f
			|| (item.space == DrawSpace::World && !hasCamera))
			continue;
		int block = 0, index = 0;
		TurnedSheet(item, (item.space == DrawSpace::World ? worldToOutput : viewToOutput) * item.quad, block, index);
	}
}

void SdlPainter::PrepareArt(const World &world, std::uint64_t drawStarted)
{
	// A light frame (the menu) has room; a busy one (a crowded match) not.
	constexpr double SpareMs = 6.;
	// The scene is searched again this often, for panels made since.
	constexpr int SearchFrames = 120;
	auto spent = [&] { return SdlMsSince(drawStarted); };
	if(spent() >= SpareMs)
		return;
	// The counter moves only in frames with time to spare and an empty queue. Its large starting
	// value makes the first such frame search at once.
	if(unpreparedArt.empty() && ++framesSinceArtSearch >= SearchFrames)
	{
		framesSinceArtSearch = 0;
		allImages.clear();
		world.FindAll(allImages, true);
		const float scale = std::fabs(viewToOutput.a);
		for(const Image *image : allImages)
		{
			if(image->sprite.empty() || sprites.Known(image->sprite))
				continue;
			const UIRect *rect = image->Owner().TryGet<UIRect>();
			if(!rect)
				continue;
			try
			{
				Rect box = rect->ScreenRect();
				Vec2 pixels{box.Width() * scale, box.Height() * scale};
				if(pixels.x >= 1.f && pixels.y >= 1.f)
					unpreparedArt.emplace_back(image->sprite, pixels);
			}
			catch(const GameError &)
			{
				// Not laid out (no canvas): drawn as it comes, if ever.
			}
		}
		// Of two images of one art the larger is prepared.
		std::sort(unpreparedArt.begin(), unpreparedArt.end(), [](const auto &p, const auto &q) {
			// Entries are taken from the back, so ids sort descending and areas ascending within
			// an id. For a at 50x50, a at 100x100 and b, the order is b, a small, a large: the
			// large a is prepared first, and the small one then meets the Known check.
			return p.first != q.first ? p.first > q.first : p.second.x * p.second.y < q.second.x * q.second.y;
		});
	}
	// Time is checked between pieces of art, so one that has begun is finished even if it passes
	// SpareMs.
	while(!unpreparedArt.empty() && spent() < SpareMs)
	{
		auto [id, pixels] = std::move(unpreparedArt.back());
		unpreparedArt.pop_back();
		if(!sprites.Known(id))
			sprites.Get(id, pixels, stats);
	}
}

bool SdlPainter::PaintTurned(const DrawItem &item, const Affine2 &map)
{
	int block = 0, index = 0;
	const SdlSprites::Sheet *sheet = TurnedSheet(item, map, block, index);
	if(!sheet)
		return false;
	SDL_Color color = ToSdl(item.color);
	const SDL_Rect &lit = sheet->lit[static_cast<std::size_t>(index)];
	// A cell with no visible pixels counts as painted; returning false would make the caller draw
	// the sprite again by another way.
	if(lit.w <= 0 || lit.h <= 0)
		return true;
	// With 16 columns and a cell of 50, index 18 is column 2 of row 1, so the cell starts at left
	// 100 and 50 below the top of its block.
	int left = index % sheet->columns * sheet->cell + lit.x;
	int top = block * sheet->blockHeight + index / sheet->columns * sheet->cell + lit.y;
	float half = static_cast<float>(sheet->cell) * .5f;
	// The whole cell's corner is rounded first and the lit offset added in whole pixels, so
	// trimming the clear border does not shift the art. The size equals the texture region's,
	// which keeps the copy one to one.
	SDL_Rect place{static_cast<int>(std::lround(map.tx - half)) + lit.x, static_cast<int>(std::lround(map.ty - half)) + lit.y,
		lit.w, lit.h};
	Use(sheet->texture);
	float width = static_cast<float>(sheet->width);
	float height = static_cast<float>(sheet->height);
	// Blocks above 0 already contain the tint, so white avoids applying it twice; block 0 is white
	// and takes colour and alpha from the vertices.
	Copy(place, static_cast<float>(left) / width, static_cast<float>(top) / height,
		static_cast<float>(left + lit.w) / width, static_cast<float>(top + lit.h) / height,
		block > 0 ? SDL_Color{255, 255, 255, 255} : color);
	return true;
}

void SdlPainter::Copy(const SDL_Rect &place, float u0, float v0, float u1, float v1, SDL_Color color)
{
	int base = static_cast<int>(vertices.size());
	float x0 = static_cast<float>(place.x);
	float y0 = static_cast<float>(place.y);
	float x1 = static_cast<float>(place.x + place.w);
	float y1 = static_cast<float>(place.y + place.h);
	vertices.push_back({{x0, y0}, color, {u0, v0}});
	vertices.push_back({{x1, y0}, color, {u1, v0}});
	vertices.push_back({{x1, y1}, color, {u1, v1}});
	vertices.push_back({{x0, y1}, color, {u0, v1}});
	indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Tries the cheapest exact copy first: a turned cell, then a crop of large art, then the whole
// texture stretched over the quad. An item without a sprite name, or whose art cannot be used,
// ends as a plain coloured quad.
void SdlPainter::PaintSprite(const DrawItem &item, const Affine2 &map)
{
	if(!item.sprite.empty() && PaintTurned(item, map))
		return;
	// Large art: the part on the output, pixel for pixel. Its whole texture
	// is still asked for, so it is ready for the next zoom.
	const SdlSprites::Crop *crop = item.sprite.empty() ? nullptr : sprites.Cropped(item.sprite, map, clip, stats);
	// A crop may come back without a texture, when the art covers nothing inside the clip; the
	// whole texture is used then.
	if(crop && crop->texture)
	{
		sprites.Get(item.sprite, AxisPixels(map), stats);
		SDL_Color color = ToSdl(item.color);
		// Opaque art under an opaque tint needs no blending: a plain copy.
		SDL_SetTextureBlendMode(crop->texture, crop->opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
		Use(crop->texture);
		Copy(crop->place, 0.f, 0.f, 1.f, 1.f, color);
		return;
	}
	const SdlSprites::Art *art = item.sprite.empty() ? nullptr : sprites.Get(item.sprite, AxisPixels(map), stats);
	Use(art ? art->texture : nullptr);
	Region(map, -.5f, -.5f, .5f, .5f, ToSdl(item.color));
}

void SdlPainter::PaintPolygon(const DrawItem &item, const Affine2 &map)
{
	const std::vector<int> &triangles = clipper.Triangulate(item.polygon);
	if(triangles.empty())
		return;
	Use(nullptr);
	SDL_Color color = ToSdl(item.color);
	int base = static_cast<int>(vertices.size());
	for(Vec2 point : item.polygon)
	{
		Vec2 at = map.Apply(point);
		vertices.push_back({{at.x, at.y}, color, {0.f, 0.f}});
	}
	// Triangle indices count from the polygon's first point and must be shifted past what is
	// already in the batch: with base 8, the triangle 0, 1, 2 becomes 8, 9, 10.
	for(int index : triangles)
		indices.push_back(base + index);
}

void SdlPainter::PaintImage(const DrawItem &item, const Affine2 &map)
{
	const SdlSprites::Art *art = item.sprite.empty() ? nullptr : sprites.Get(item.sprite, AxisPixels(map), stats);
	Use(art ? art->texture : nullptr);

	Affine2 fitted = map;
	Vec2 quadSize = AxisPixels(item.quad);
	if(art && item.preserveAspect && quadSize.x > 0.f && quadSize.y > 0.f)
	{
		float quadAspect = quadSize.x / quadSize.y;
		float artAspect = art->size.x / art->size.y;
		// Shrinks the axis on which the quad is too long; the unit square is centred on 0, so the
		// art stays centred. A 200x100 quad with square art has aspects 2 and 1, so x is scaled by
		// .5 and the art covers 100x100.
		if(quadAspect > artAspect)
			fitted = map * Affine2{artAspect / quadAspect, 0.f, 0.f, 1.f, 0.f, 0.f};
		else
			fitted = map * Affine2{1.f, 0.f, 0.f, quadAspect / artAspect, 0.f, 0.f};
	}

	SDL_Color color = ToSdl(item.color);
	float amount = item.fillAmount;
	if(item.fillMethod != FillMethod::None && amount <= 0.f)
		return;
	switch(item.fillMethod)
	{
		case FillMethod::None:
			Region(fitted, -.5f, -.5f, .5f, .5f, color);
			break;
		case FillMethod::Horizontal:
			// The quad is cut, not squeezed, because Vertex derives the texture position from the
			// square. An amount of .25 covers x from .25 to .5 from the right, or -.5 to -.25 from
			// the left.
			if(item.fillOrigin == 1)
				Region(fitted, .5f - amount, -.5f, .5f, .5f, color);
			else
				Region(fitted, -.5f, -.5f, amount - .5f, .5f, color);
			break;
		case FillMethod::Vertical:
			if(item.fillOrigin == 1)
				Region(fitted, -.5f, .5f - amount, .5f, .5f, color);
			else
				Region(fitted, -.5f, -.5f, .5f, amount - .5f, color);
			break;
		case FillMethod::Radial360:
			// Clockwise as the art is seen: y is up in the square, so the
			// angle falls.
			Fan(fitted, RadialStart(item.fillOrigin), (item.fillClockwise ? -360.f : 360.f) * amount, color);
			break;
	}
}

void SdlPainter::PaintText(const DrawItem &item, const Affine2 &map)
{
	if(!texts.HasFont() || item.text.empty())
		return;
	// A world line height of .5 at 50 pixels per unit and a view scale of 2 gives 50 output
	// pixels; screen text skips the camera factor.
	float linePixels = item.lineHeight * std::fabs(viewToOutput.d)
		* (item.space == DrawSpace::World ? pixelsPerUnit : 1.f);
	if(!(linePixels >= 1.f))
		return;

	// The label's box in output pixels: its centre, its width along the
	// text's direction and its height along the art's up.
	Vec2 across{map.a, map.b};
	Vec2 up{map.c, map.d};
	float boxWidth = across.Length();
	// A box with no width or height has no direction to normalise, so the text falls back to
	// running right, with up at a right angle to it.
	Vec2 unitAcross = boxWidth > 1e-6f ? across / boxWidth : Vec2{1.f, 0.f};
	float boxHeight = up.Length();
	Vec2 unitUp = boxHeight > 1e-6f ? up / boxHeight : Vec2{unitAcross.y, -unitAcross.x};
	Vec2 centre{map.tx, map.ty};
	bool upright = std::fabs(unitAcross.y) < 1e-4f && unitAcross.x > 0.f && std::fabs(unitUp.x) < 1e-4f && unitUp.y < 0.f;

	int lineCount = 1 + static_cast<int>(std::count(item.text.begin(), item.text.end(), '\n'));
	// Line centres are spread evenly about the box's centre: three lines of 20 pixels sit at 20, 0
	// and -20 along unitUp.
	float firstCentre = .5f * static_cast<float>(lineCount - 1) * linePixels;
	SDL_Color color = ToSdl(item.color);
	int heightPixels = static_cast<int>(std::lround(linePixels));
	std::string_view rest = item.text;
	for(int index = 0; index < lineCount; ++index)
	{
		std::size_t end = rest.find('\n');
		std::string_view line = rest.substr(0, end);
		rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);

		const SdlTextCache::Line *rendered = texts.Get(line, heightPixels, item.bold);
		// A line that yields no texture is skipped, but index still advances, so the lines after
		// it keep their places.
		if(!rendered)
			continue;
		Use(rendered->texture);
		// Drawn at the texture's own pixels, crisp, unless the line is taller
		// than the cache renders.
		float scale = heightPixels > SdlTextCache::LargestHeight ? linePixels / static_cast<float>(rendered->height) : 1.f;
		float width = static_cast<float>(rendered->width) * scale;
		float height = static_cast<float>(rendered->height) * scale;
		// Shifts the centre so that the line's edge meets the box's edge: a 40 pixel line in a 100
		// pixel box moves by -30 for left and +30 for right.
		float offset = item.alignment == TextAlignment::Left ? .5f * (width - boxWidth)
			: item.alignment == TextAlignment::Right ? .5f * (boxWidth - width) : 0.f;
		Vec2 at = centre + unitAcross * offset + unitUp * (firstCentre - static_cast<float>(index) * linePixels);
		// The edge is what gets rounded, not the centre: a centre of 10.3 and a width of 5 put the
		// left edge at 7.8, which rounds to 8 and moves the centre to 10.5.
		if(upright)
		{
			// Whole pixels, or the software renderer smears every glyph.
			at.x = std::round(at.x - .5f * width) + .5f * width;
			at.y = std::round(at.y - .5f * height) + .5f * height;
		}
		Affine2 lineMap{unitAcross.x * width, unitAcross.y * width, unitUp.x * height, unitUp.y * height, at.x, at.y};
		Region(lineMap, -.5f, -.5f, .5f, .5f, color);
	}
}

void SdlPainter::Use(SDL_Texture *texture)
{
	if(texture == batchTexture)
		return;
	// Flush must run before the assignment, as it submits the queued vertices with the old
	// batchTexture.
	Flush();
	batchTexture = texture;
}

void SdlPainter::Region(const Affine2 &map, float x0, float y0, float x1, float y1, SDL_Color color)
{
	int base = static_cast<int>(vertices.size());
	Vertex(map, {x0, y0}, color);
	Vertex(map, {x1, y0}, color);
	Vertex(map, {x1, y1}, color);
	Vertex(map, {x0, y1}, color);
	// SDL's software renderer draws two triangles that make an upright
	// rectangle as a plain copy, which cannot turn the art a quarter: such a
	// quad goes out as four triangles around its centre instead.
	const SDL_FPoint &first = vertices[static_cast<std::size_t>(base)].position;
	const SDL_FPoint &second = vertices[static_cast<std::size_t>(base) + 1].position;
	const SDL_FPoint &third = vertices[static_cast<std::size_t>(base) + 2].position;
	// True when the square's x axis runs vertically on the output and its y axis horizontally, as
	// after a quarter turn. The references above may dangle once the next Vertex call grows the
	// vector, so they are read only here.
	if(first.x == second.x && second.y == third.y)
	{
		Vertex(map, {(x0 + x1) * .5f, (y0 + y1) * .5f}, color);
		int centre = base + 4;
		indices.insert(indices.end(), {centre, base, base + 1, centre, base + 1, base + 2, centre, base + 2, base + 3,
			centre, base + 3, base});
		return;
	}
	indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void SdlPainter::Fan(const Affine2 &map, float start, float sweep, SDL_Color color)
{
	// A full turn has the same start and end point, so the plain quad covers it without a fan.
	if(std::fabs(sweep) >= 360.f)
	{
		Region(map, -.5f, -.5f, .5f, .5f, color);
		return;
	}
	int centre = static_cast<int>(vertices.size());
	Vertex(map, {0.f, 0.f}, color);
	Vertex(map, OnEdge(start), color);
	// The square's corners inside the sweep, so the fan follows its edges.
	float end = start + sweep;
	float direction = sweep > 0.f ? 1.f : -1.f;
	// Finds the first corner strictly past start in the sweep's direction. From -90 this is -45
	// when sweeping up and -135 when sweeping down; a start exactly on a corner, such as 45, skips
	// to 135 or -45, so no point is doubled.
	float corner = direction > 0.f ? std::floor((start - 45.f) / 90.f) * 90.f + 135.f
		: std::ceil((start - 45.f) / 90.f) * 90.f - 45.f;
	for(; direction > 0.f ? corner < end : corner > end; corner += 90.f * direction)
		Vertex(map, OnEdge(corner), color);
	Vertex(map, OnEdge(end), color);
	int last = static_cast<int>(vertices.size()) - 1;
	// Joins the centre to each pair of neighbouring edge points. From -90 by -90 the points are
	// -90, -135 and -180, which makes two triangles.
	for(int at = centre + 1; at < last; ++at)
		indices.insert(indices.end(), {centre, at, at + 1});
}

void SdlPainter::Vertex(const Affine2 &map, Vec2 square, SDL_Color color)
{
	Vec2 at = map.Apply(square);
	// +y of the square is the top of the art, the texture's first row.
	vertices.push_back({{at.x, at.y}, color, {square.x + .5f, .5f - square.y}});
}

void SdlPainter::Flush()
{
	// Use calls this on each texture change, including when nothing is queued, and an empty batch
	// must not count as a draw call.
	if(indices.empty())
		return;
	if(SDL_RenderGeometry(&renderer, batchTexture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
			static_cast<int>(indices.size())) != 0 && !warnedGeometry)
	{
		Log().error("draw: SDL_RenderGeometry failed: {}", SDL_GetError());
		warnedGeometry = true;
	}
	++stats.drawCalls;
	stats.triangles += static_cast<int>(indices.size() / 3);
	// The batch is emptied even when SDL refused it, so the same vertices are not sent again with
	// the next texture.
	vertices.clear();
	indices.clear();
}

void SdlPainter::SaveScreenshot(const std::filesystem::path &path) const
{
	int width = 0;
	int height = 0;
	std::vector<Rgba8> pixels = ReadPixels(width, height);
	// The surface borrows the vector's memory and does not own it, so pixels must outlive it.
	SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32,
		width * static_cast<int>(sizeof(Rgba8)), SDL_PIXELFORMAT_RGBA32);
	Require(surface != nullptr, "screenshot " + path.string() + ": " + SDL_GetError());
	// Through a temporary file, so a program ended mid-write (a quit
	// signal's last resort) leaves no half a picture under the name; a
	// name that is not a file (/dev/stdout) is written straight.
	std::error_code error;
	const std::filesystem::file_status status = std::filesystem::status(path, error);
	// A path that does not exist yet is not direct, so it takes the temporary route like an
	// existing regular file. An error from the status call is cleared before the rename reports
	// its own.
	const bool direct = std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
	std::filesystem::path temporary = path;
	if(!direct)
		temporary += ".new";
	int saved = IMG_SavePNG(surface, temporary.string().c_str());
	// Freed before the check, as Require leaves the function when the write failed.
	SDL_FreeSurface(surface);
	Require(saved == 0, "screenshot " + path.string() + ": cannot write the PNG (" + IMG_GetError() + ")");
	error.clear();
	if(!direct)
		std::filesystem::rename(temporary, path, error);
	Require(!error, "screenshot " + path.string() + ": cannot write the PNG (" + error.message() + ")");
}

// Sets width and height for the caller and returns width times height pixels with no padding
// between rows; an output without area or a failed read ends in Require's error.
std::vector<Rgba8> SdlPainter::ReadPixels(int &width, int &height) const
{
	Require(SDL_GetRendererOutputSize(&renderer, &width, &height) == 0 && width > 0 && height > 0,
		std::string("read back: the renderer has no output (") + SDL_GetError() + ")");
	std::vector<Rgba8> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
	Require(SDL_RenderReadPixels(&renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(),
		width * static_cast<int>(sizeof(Rgba8))) == 0, std::string("read back: ") + SDL_GetError());
	return pixels;
}

} // namespace engine
