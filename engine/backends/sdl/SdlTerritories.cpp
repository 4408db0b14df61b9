/*
 * Turns a run of polygons into one smooth-edged picture, in steps that can be redone separately.
 * Get maps the points to output pixels and compares them with what the layer was filled from; when
 * they differ it returns null until they repeat, then runs Fill, Resolve and Upload in that order.
 * When just colours differ, it runs Resolve and Upload over those territories' boxes. The mask
 * holds places in the shapes list, not colours, so a recolour needs no new fill.
 */
#include "engine/backends/sdl/SdlTerritories.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Layers not asked for in this many frames give their memory back.
constexpr int KeptUnused = 120;

// NaN is turned into 0 first because std::clamp would let it through to lround. Halves round up,
// so 0.5 gives 127.5 and then 128.
std::uint8_t Channel(float value)
{
	return static_cast<std::uint8_t>(std::lround(std::clamp(std::isnan(value) ? 0.f : value, 0.f, 1.f) * 255.f));
}

bool Same(SDL_Color a, SDL_Color b)
{
	return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool Same(const SDL_Rect &a, const SDL_Rect &b)
{
	return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool Same(const std::vector<Vec2> &a, const std::vector<Vec2> &b)
{
	return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
		[](Vec2 p, Vec2 q) { return p.x == q.x && p.y == q.y; });
}

// A separator between two territories' points in an outline: no point of
// a real outline is NaN, and NaN never equals itself, so it is compared
// by its place (the count before it) instead.
Vec2 Separator(std::size_t count)
{
	// The index in y tells apart two runs with the same points split differently, and the far-off
	// x lets Fill leave separators out of the bounding box.
	return {-1e30f, static_cast<float>(count)};
}

} // namespace

SdlTerritories::SdlTerritories(SDL_Renderer &renderer)
	: renderer(renderer)
{
}

SdlTerritories::~SdlTerritories()
{
	for(Layer &layer : layers)
		if(layer.picture.texture)
			SDL_DestroyTexture(layer.picture.texture);
}

const SdlTerritories::Picture *SdlTerritories::Get(int index, std::span<const DrawItem *const> items,
	std::span<const Affine2> maps, const SDL_Rect &clip, bool &spent, SdlDrawStats &stats)
{
	// Fill stores a territory as its index plus one in a byte, with 0 for none, so 255 is the most
	// a layer can hold.
	if(index < 0 || items.empty() || items.size() > MostPerLayer || maps.size() != items.size())
		return nullptr;
	if(layers.size() <= static_cast<std::size_t>(index))
		layers.resize(static_cast<std::size_t>(index) + 1);
	Layer &layer = layers[static_cast<std::size_t>(index)];
	layer.unused = 0;

	outline.clear();
	for(std::size_t i = 0; i < items.size(); ++i)
	{
		for(Vec2 point : items[i]->polygon)
			outline.push_back(maps[i].Apply(point));
		outline.push_back(Separator(i));
	}
	// Sources are compared as well as points, because a mark in the mask refers to a place in
	// shapes and recolouring goes by that place.
	bool sameShapes = layer.built && layer.shapes.size() == items.size()
		&& std::equal(items.begin(), items.end(), layer.shapes.begin(),
			[](const DrawItem *item, const Shape &shape) { return item->source == shape.source; });
	if(!sameShapes || !Same(outline, layer.outline) || !Same(clip, layer.seenClip))
	{
		// Moving: wait for the outlines to hold still before filling.
		bool still = Same(outline, layer.seenOutline) && Same(clip, layer.seenClip);
		// Recorded even when nothing is filled, so the next frame can compare: outlines new in
		// frame 1 return null, and frame 2 fills them if they are unchanged and spent is false.
		layer.seenOutline = outline;
		layer.seenClip = clip;
		if(!still || spent)
			return nullptr;
		spent = true;
		Fill(layer, items, maps, clip);
		++stats.territoryLayersFilled;
		stats.territoriesRedrawn += static_cast<int>(items.size());
		if(!layer.picture.texture)
			return nullptr;
		Resolve(layer, {0, 0, layer.picture.place.w, layer.picture.place.h});
		Upload(layer, {0, 0, layer.picture.place.w, layer.picture.place.h});
		return &layer.picture;
	}
	if(!layer.picture.texture)
		return nullptr;

	for(std::size_t i = 0; i < items.size(); ++i)
	{
		Shape &shape = layer.shapes[i];
		SDL_Color color{Channel(items[i]->color.r), Channel(items[i]->color.g), Channel(items[i]->color.b),
			Channel(items[i]->color.a)};
		// Compared after rounding to bytes, so a change from 0.500 to 0.501, 128 both times,
		// redraws nothing.
		if(Same(color, shape.color))
			continue;
		// Stored before Resolve, which reads colours from shapes. A pixel shared with a territory
		// that changes later in this loop is averaged again on that one's turn, when both new
		// colours are in place.
		shape.color = color;
		++stats.territoriesRedrawn;
		if(shape.box.w > 0 && shape.box.h > 0)
		{
			Resolve(layer, shape.box);
			Upload(layer, shape.box);
		}
	}
	return &layer.picture;
}

void SdlTerritories::EndFrame(int layersUsed)
{
	for(std::size_t i = static_cast<std::size_t>(std::max(layersUsed, 0)); i < layers.size(); ++i)
	{
		Layer &layer = layers[i];
		if(++layer.unused < KeptUnused || !layer.built)
			continue;
		if(layer.picture.texture)
			SDL_DestroyTexture(layer.picture.texture);
		layer = Layer{};
	}
}

// Reads the member outline, which Get must have just built from the same items and maps. It leaves
// the pixels clear; Resolve colours them.
void SdlTerritories::Fill(Layer &layer, std::span<const DrawItem *const> items, std::span<const Affine2> maps,
	const SDL_Rect &clip)
{
	layer.built = true;
	layer.outline = outline;
	layer.shapes.assign(items.size(), Shape{});

	// The picture covers the territories' box, cut to the clip.
	float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
	for(Vec2 point : outline)
		if(point.x > -1e29f)
		{
			left = std::min(left, point.x);
			top = std::min(top, point.y);
			right = std::max(right, point.x);
			bottom = std::max(bottom, point.y);
		}
	int x0 = std::max(static_cast<int>(std::floor(left)), clip.x);
	int y0 = std::max(static_cast<int>(std::floor(top)), clip.y);
	int x1 = std::min(static_cast<int>(std::ceil(right)), clip.x + clip.w);
	int y1 = std::min(static_cast<int>(std::ceil(bottom)), clip.y + clip.h);
	SDL_Rect place{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
	if(!layer.picture.texture || layer.picture.place.w != place.w || layer.picture.place.h != place.h)
	{
		if(layer.picture.texture)
			SDL_DestroyTexture(layer.picture.texture);
		layer.picture.texture = nullptr;
		if(place.w > 0 && place.h > 0)
		{
			layer.picture.texture = SDL_CreateTexture(&renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
				place.w, place.h);
			if(!layer.picture.texture)
				Log().warn("territories: no texture of {}x{} ({}); drawn as triangles", place.w, place.h,
					SDL_GetError());
			else
				SDL_SetTextureBlendMode(layer.picture.texture, SDL_BLENDMODE_BLEND);
		}
	}
	layer.picture.place = place;
	const int width = place.w * Samples;
	const int height = place.h * Samples;
	layer.mask.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
	layer.pixels.assign(static_cast<std::size_t>(place.w) * static_cast<std::size_t>(place.h), 0);
	if(!layer.picture.texture)
		return;

	// Each outline in turn, later ones over earlier ones, filled even-odd at
	// the samples' centres.
	for(std::size_t i = 0; i < items.size(); ++i)
	{
		const DrawItem &item = *items[i];
		Shape &shape = layer.shapes[i];
		// Set before the point count is checked, so a territory with too few points still matches
		// its item next frame.
		shape.source = item.source;
		shape.color = {Channel(item.color.r), Channel(item.color.g), Channel(item.color.b), Channel(item.color.a)};
		std::span<const Vec2> points = item.polygon;
		if(points.size() < 3)
			continue;
		// The outline in mask samples.
		float minY = 1e30f, maxY = -1e30f, minX = 1e30f, maxX = -1e30f;
		std::vector<Vec2> &at = samples;
		at.clear();
		for(Vec2 point : points)
		{
			Vec2 p = maps[i].Apply(point);
			p = {(p.x - static_cast<float>(place.x)) * Samples, (p.y - static_cast<float>(place.y)) * Samples};
			at.push_back(p);
			minY = std::min(minY, p.y);
			maxY = std::max(maxY, p.y);
			minX = std::min(minX, p.x);
			maxX = std::max(maxX, p.x);
		}
		// Row r has its centre at r + 0.5, and these are the rows whose centres lie within the
		// outline's height: 2.3 to 6.7 gives rows 2 to 6.
		int rowFirst = std::max(static_cast<int>(std::ceil(minY - .5f)), 0);
		int rowLast = std::min(static_cast<int>(std::ceil(maxY - .5f)), height);
		const auto mark = static_cast<std::uint8_t>(i + 1);
		for(int row = rowFirst; row < rowLast; ++row)
		{
			float y = static_cast<float>(row) + .5f;
			crossings.clear();
			for(std::size_t e = 0; e < at.size(); ++e)
			{
				Vec2 p = at[e];
				// The remainder joins the last point to the first. A closed outline crosses a row
				// an even number of times, so the crossings pair up below.
				Vec2 q = at[(e + 1) % at.size()];
				// Half-open in y, so a vertex on the row counts once.
				if((p.y <= y) != (q.y <= y))
					crossings.push_back(p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x));
			}
			std::sort(crossings.begin(), crossings.end());
			std::uint8_t *line = layer.mask.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
			for(std::size_t c = 0; c + 1 < crossings.size(); c += 2)
			{
				// Crossings at 3.2 and 9.7 mark samples 3 to 9, whose centres are 3.5 to 9.5. A
				// neighbour that starts at 9.7 begins at sample 10, so the two neither overlap nor
				// leave a gap.
				int from = std::max(static_cast<int>(std::ceil(crossings[c] - .5f)), 0);
				int to = std::min(static_cast<int>(std::ceil(crossings[c + 1] - .5f)), width);
				if(from < to)
					std::fill(line + from, line + to, mark);
			}
		}
		// Get averages just this box after a recolour, so it has to take in each pixel with a
		// sample of this territory. Samples 13 to 26 give pixels 3 to 7, one spare at the right.
		int boxX0 = std::max(static_cast<int>(std::floor(minX / Samples)), 0);
		int boxY0 = std::max(static_cast<int>(std::floor(minY / Samples)), 0);
		int boxX1 = std::min(static_cast<int>(std::ceil(maxX / Samples)) + 1, place.w);
		int boxY1 = std::min(static_cast<int>(std::ceil(maxY / Samples)) + 1, place.h);
		shape.box = {boxX0, boxY0, std::max(boxX1 - boxX0, 0), std::max(boxY1 - boxY0, 0)};
	}
}

void SdlTerritories::Resolve(Layer &layer, const SDL_Rect &box)
{
	// Premultiplied colours by mask mark; 0 is no territory.
	std::uint32_t red[MostPerLayer + 1] = {}, green[MostPerLayer + 1] = {}, blue[MostPerLayer + 1] = {},
		alpha[MostPerLayer + 1] = {};
	std::uint32_t plain[MostPerLayer + 1] = {};
	for(std::size_t i = 0; i < layer.shapes.size(); ++i)
	{
		SDL_Color c = layer.shapes[i].color;
		// At most 255 * 255 each, so sixteen of them add up to 1,040,400 and fit in 32 bits.
		red[i + 1] = c.r * c.a;
		green[i + 1] = c.g * c.a;
		blue[i + 1] = c.b * c.a;
		alpha[i + 1] = c.a;
		plain[i + 1] = static_cast<std::uint32_t>(c.a) << 24 | static_cast<std::uint32_t>(c.r) << 16
			| static_cast<std::uint32_t>(c.g) << 8 | c.b;
	}
	const int width = layer.picture.place.w;
	const std::size_t maskWidth = static_cast<std::size_t>(width) * Samples;
	constexpr std::uint32_t Count = Samples * Samples;
	for(int y = box.y; y < box.y + box.h; ++y)
	{
		const std::uint8_t *rows = layer.mask.data() + static_cast<std::size_t>(y) * Samples * maskWidth;
		std::uint32_t *out = layer.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
		for(int x = box.x; x < box.x + box.w; ++x)
		{
			const std::uint8_t *cell = rows + static_cast<std::size_t>(x) * Samples;
			std::uint8_t first = cell[0];
			bool uniform = true;
			for(int sy = 0; sy < Samples && uniform; ++sy)
				for(int sx = 0; sx < Samples; ++sx)
					if(cell[static_cast<std::size_t>(sy) * maskWidth + static_cast<std::size_t>(sx)] != first)
					{
						uniform = false;
						break;
					}
			if(uniform)
			{
				out[x] = plain[first];
				continue;
			}
			// Weighting by alpha keeps empty samples from darkening an edge. With 8 of 16 samples
			// opaque red 200 and the rest empty, a is 2040 and r is 408000, which give alpha 128
			// and still red 200.
			std::uint32_t r = 0, g = 0, b = 0, a = 0;
			for(int sy = 0; sy < Samples; ++sy)
				for(int sx = 0; sx < Samples; ++sx)
				{
					std::uint8_t mark = cell[static_cast<std::size_t>(sy) * maskWidth + static_cast<std::size_t>(sx)];
					r += red[mark];
					g += green[mark];
					b += blue[mark];
					a += alpha[mark];
				}
			if(a == 0)
			{
				out[x] = 0;
				continue;
			}
			// Straight colour for SDL's blending: the premultiplied sum over
			// the alpha sum, rounded.
			out[x] = ((a + Count / 2) / Count) << 24 | ((r + a / 2) / a) << 16 | ((g + a / 2) / a) << 8 | ((b + a / 2) / a);
		}
	}
}

void SdlTerritories::Upload(Layer &layer, const SDL_Rect &box)
{
	const int width = layer.picture.place.w;
	const std::uint32_t *first = layer.pixels.data() + static_cast<std::size_t>(box.y) * static_cast<std::size_t>(width)
		+ static_cast<std::size_t>(box.x);
	// The pitch is the whole picture's row, so SDL steps past the pixels beside the box.
	if(SDL_UpdateTexture(layer.picture.texture, &box, first, width * static_cast<int>(sizeof(std::uint32_t))) != 0)
		Log().warn("territories: the picture cannot be updated ({})", SDL_GetError());
}

} // namespace engine
