#include "engine/backends/sdl/SdlSprites.h"
#include "engine/backends/sdl/SdlClock.h"

#include "engine/content/ArtFile.h"
#include "engine/core/FolderName.h"
#include "engine/core/Log.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Textures stay within what every renderer takes and what a phone's memory
// bears for one piece of art.
// Larger art is drawn from a crop of what is on the output (Cropped).
constexpr float LargestSide = SdlSprites::LargestWhole;
constexpr float SmallestSide = 4.f;
// Art may be drawn up to this much larger than its texture before it is
// rasterised again: a slow zoom must not re-rasterise at every step.
constexpr float GrowSlack = 1.25f;
// ...and this much smaller.
constexpr float ShrinkSlack = 4.f;
// Sheets not drawn from in this many frames give their memory back.
constexpr int KeptUnused = 120;
constexpr int SheetColumns = 16;

int PowerOfTwo(int at)
{
	int side = 1;
	while(side < at)
		side *= 2;
	return side;
}

// The source pixel at x, y premultiplied, or clear outside the art.
void Premultiplied(const SDL_Surface &surface, int x, int y, float out[4])
{
	if(x < 0 || y < 0 || x >= surface.w || y >= surface.h)
	{
		out[0] = out[1] = out[2] = out[3] = 0.f;
		return;
	}
	const auto *row = static_cast<const std::uint8_t *>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
	std::uint32_t pixel = reinterpret_cast<const std::uint32_t *>(row)[x];
	float alpha = static_cast<float>(pixel >> 24) / 255.f;
	out[0] = static_cast<float>(pixel >> 16 & 255u) * alpha;
	out[1] = static_cast<float>(pixel >> 8 & 255u) * alpha;
	out[2] = static_cast<float>(pixel & 255u) * alpha;
	out[3] = alpha;
}

// The width and height an SVG's root element gives in plain numbers (or
// pixels), as the rasteriser takes them; false when it does not give both.
bool SvgSize(const std::string &bytes, Vec2 &size)
{
	std::size_t open = bytes.find("<svg");
	std::size_t close = open == std::string::npos ? open : bytes.find('>', open);
	if(close == std::string::npos)
		return false;
	const std::string tag = bytes.substr(open, close - open);
	auto number = [&](const char *name, float &out) {
		std::size_t at = tag.find(name);
		if(at == std::string::npos)
			return false;
		const char *first = tag.c_str() + at + std::strlen(name);
		char *end = nullptr;
		out = std::strtof(first, &end);
		return end != first && (*end == '"' || (end[0] == 'p' && end[1] == 'x' && end[2] == '"')) && out > 0.f
			&& std::isfinite(out);
	};
	float width = 0.f, height = 0.f;
	if(!number(" width=\"", width) || !number(" height=\"", height))
		return false;
	size = {width, height};
	return true;
}

// The power of two at or above the scale, kept to sizes worth a texture.
float Bucket(float scale, Vec2 artSize)
{
	float side = std::max(artSize.x, artSize.y);
	float clamped = std::clamp(scale, SmallestSide / side, LargestSide / side);
	return std::exp2(std::ceil(std::log2(clamped)));
}

// Vector art at its own size when width and height are 0, else sized by
// the one that is not 0; raster art as it is.
SDL_Surface *Decode(const std::string &bytes, bool vector, int width = 0, int height = 0)
{
	SDL_RWops *source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
	if(!source)
		return nullptr;
	SDL_Surface *surface = !vector ? IMG_Load_RW(source, 0)
		: width || height ? IMG_LoadSizedSVG_RW(source, width, height) : IMG_LoadSVG_RW(source);
	SDL_RWclose(source);
	return surface;
}

} // namespace

SdlSprites::SdlSprites(SDL_Renderer &renderer, std::filesystem::path artFolder)
	: renderer(renderer), folder(std::move(artFolder))
{
}

SdlSprites::~SdlSprites()
{
	for(SDL_Texture *texture : retired)
		SDL_DestroyTexture(texture);
	for(auto &[id, entry] : entries)
	{
		if(entry.art.texture)
			SDL_DestroyTexture(entry.art.texture);
		for(Entry::Turning &turning : entry.sheets)
			if(turning.sheet.texture)
				SDL_DestroyTexture(turning.sheet.texture);
		if(entry.cropping.crop.texture)
			SDL_DestroyTexture(entry.cropping.crop.texture);
	}
}

SdlSprites::Entry &SdlSprites::Find(std::string_view id)
{
	if(!last || id != lastId)
	{
		lastId.assign(id);
		last = &Load(lastId);
	}
	return *last;
}

const SdlSprites::Art *SdlSprites::Get(std::string_view id, Vec2 quadPixels, SdlDrawStats &stats)
{
	Entry &entry = Find(id);
	if(!entry.usable)
		return nullptr;

	float scale = std::max(quadPixels.x / entry.art.size.x, quadPixels.y / entry.art.size.y);
	if(std::isfinite(scale))
		entry.wanted = std::max(entry.wanted, scale);
	if(!entry.art.texture && !Rasterise(lastId, entry, entry.wanted > 0.f ? entry.wanted : 1.f, stats))
		return nullptr;
	return &entry.art;
}

const SdlSprites::Sheet *SdlSprites::Turned(std::string_view id, int width, int height, bool flipped, SDL_Color tint,
	int &block, SdlDrawStats &stats)
{
	block = 0;
	if(width < 1 || height < 1 || width > LargestTurned || height > LargestTurned)
		return nullptr;
	Entry &entry = Find(id);
	if(!entry.usable || !entry.vector)
		return nullptr;
	Entry::Turning *found = nullptr;
	for(Entry::Turning &turning : entry.sheets)
		if(turning.width == width && turning.height == height && turning.flipped == flipped)
			found = &turning;
	if(!found)
	{
		found = &entry.sheets.emplace_back();
		found->width = width;
		found->height = height;
		found->flipped = flipped;
		found->sheet.tints = {{255, 255, 255, 255}};
	}
	Entry::Turning &turning = *found;
	turning.unused = 0;
	if(turning.askedFrame != frame)
	{
		turning.askedBefore = turning.askedFrame == frame - 1 ? turning.asked : 0;
		turning.askedFrame = frame;
		turning.asked = 0;
	}
	++turning.asked;
	// A sheet is made once its size has held for a frame (a zoom changes it
	// every frame) and it was asked for often enough to pay for itself (a
	// crowd, not one sprite now and then), one sheet or tint a frame, so no
	// frame makes many; until then the art is drawn as triangles.
	if(!turning.made)
	{
		if(turning.askedBefore < MinAsked || madeThisFrame)
			return nullptr;
		madeThisFrame = true;
		turning.made = true;
		if(!MakeSheet(entry, turning))
			Log().warn("sprite \"{}\": no turned sheet at {}x{} ({}); drawn as triangles", lastId, width, height,
				SDL_GetError());
		++stats.turnedSheets;
	}
	Sheet &sheet = turning.sheet;
	if(!sheet.texture)
		return nullptr;
	if(tint.a != 255 || (tint.r == 255 && tint.g == 255 && tint.b == 255))
		return &sheet;
	for(std::size_t i = 1; i < sheet.tints.size(); ++i)
		if(sheet.tints[i].r == tint.r && sheet.tints[i].g == tint.g && sheet.tints[i].b == tint.b)
		{
			block = static_cast<int>(i);
			return &sheet;
		}
	// Past MostTints (a colour that fades) the white block, tinted as copied.
	if(sheet.tints.size() > static_cast<std::size_t>(MostTints) || madeThisFrame)
		return &sheet;
	madeThisFrame = true;
	sheet.tints.push_back(tint);
	if(!AddBlock(entry, turning))
	{
		sheet.tints.pop_back();
		Log().warn("sprite \"{}\": no tinted turned sheet ({}); tinted as it is copied", lastId, SDL_GetError());
		return sheet.texture ? &sheet : nullptr;
	}
	++stats.turnedSheets;
	block = static_cast<int>(sheet.tints.size()) - 1;
	return &sheet;
}

const SdlSprites::Crop *SdlSprites::Cropped(std::string_view id, const Affine2 &map, const SDL_Rect &clip,
	SdlDrawStats &stats)
{
	if(!(map.a > LargestWhole || -map.d > LargestWhole) || !(map.a > 0.f) || !(map.d < 0.f) || map.b != 0.f
		|| map.c != 0.f)
		return nullptr;
	Entry &entry = Find(id);
	if(!entry.usable || !entry.vector)
		return nullptr;
	auto same = [](const Affine2 &p, const SDL_Rect &pc, const Affine2 &q, const SDL_Rect &qc) {
		return p.a == q.a && p.d == q.d && p.tx == q.tx && p.ty == q.ty && pc.x == qc.x && pc.y == qc.y && pc.w == qc.w
			&& pc.h == qc.h;
	};
	Entry::Cropping &cropping = entry.cropping;
	cropping.unused = 0;
	if(cropping.crop.texture && same(map, clip, cropping.made, cropping.madeClip))
		return &cropping.crop;
	bool still = cropping.hasSeen && same(map, clip, cropping.seen, cropping.seenClip);
	cropping.seen = map;
	cropping.seenClip = clip;
	cropping.hasSeen = true;
	if(!still || madeThisFrame)
		return nullptr;
	madeThisFrame = true;
	if(!MakeCrop(lastId, entry, map, clip))
		return nullptr;
	++stats.rasterised;
	return &cropping.crop;
}

bool SdlSprites::MakeCrop(const std::string &id, Entry &entry, const Affine2 &map, const SDL_Rect &clip)
{
	Entry::Cropping &cropping = entry.cropping;
	if(cropping.crop.texture)
		SDL_DestroyTexture(cropping.crop.texture);
	cropping.crop = {};
	cropping.made = map;
	cropping.madeClip = clip;

	// The output pixels the art covers inside the clip.
	int left = std::max(static_cast<int>(std::floor(map.tx - .5f * map.a)), clip.x);
	int right = std::min(static_cast<int>(std::ceil(map.tx + .5f * map.a)), clip.x + clip.w);
	int top = std::max(static_cast<int>(std::floor(map.ty + .5f * map.d)), clip.y);
	int bottom = std::min(static_cast<int>(std::ceil(map.ty - .5f * map.d)), clip.y + clip.h);
	if(right <= left || bottom <= top)
		return true;
	// ...as a share of the art, left to right and top to bottom.
	double u0 = (left - map.tx) / map.a + .5;
	double u1 = (right - map.tx) / map.a + .5;
	double v0 = .5 - (top - map.ty) / map.d;
	double v1 = .5 - (bottom - map.ty) / map.d;

	// The same art with its view box cut to that share.
	std::size_t open = entry.bytes.find("<svg");
	std::size_t close = open == std::string::npos ? open : entry.bytes.find('>', open);
	if(close == std::string::npos)
		return false;
	std::string tag = entry.bytes.substr(open, close - open);
	double box[4] = {0., 0., entry.art.size.x, entry.art.size.y};
	if(std::size_t at = tag.find("viewBox=\""); at != std::string::npos)
		std::sscanf(tag.c_str() + at + 9, "%lf%*[ ,]%lf%*[ ,]%lf%*[ ,]%lf", &box[0], &box[1], &box[2], &box[3]);
	// Drop the attributes the cut replaces.
	for(const char *name : {" width=\"", " height=\"", " viewBox=\"", " preserveAspectRatio=\""})
		if(std::size_t at = tag.find(name); at != std::string::npos)
		{
			std::size_t end = tag.find('"', at + std::strlen(name));
			if(end != std::string::npos)
				tag.erase(at, end + 1 - at);
		}
	const int width = right - left;
	const int height = bottom - top;
	char cut[256];
	std::snprintf(cut, sizeof(cut), " width=\"%d\" height=\"%d\" viewBox=\"%.6f %.6f %.6f %.6f\" preserveAspectRatio=\"none\"",
		width, height, box[0] + u0 * box[2], box[1] + v0 * box[3], (u1 - u0) * box[2], (v1 - v0) * box[3]);
	std::string bytes = entry.bytes.substr(0, open) + tag + cut + entry.bytes.substr(close);

	std::uint64_t started = SDL_GetPerformanceCounter();
	SDL_Surface *decoded = Decode(bytes, true, width, height);
	SDL_Surface *surface = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
	if(decoded)
		SDL_FreeSurface(decoded);
	if(!surface)
		return false;
	bool opaque = true;
	for(int y = 0; y < surface->h && opaque; ++y)
	{
		const auto *row = reinterpret_cast<const std::uint32_t *>(static_cast<const std::uint8_t *>(surface->pixels)
			+ static_cast<std::ptrdiff_t>(y) * surface->pitch);
		for(int x = 0; x < surface->w; ++x)
			if(row[x] >> 24 != 255u)
			{
				opaque = false;
				break;
			}
	}
	SDL_Texture *texture = SDL_CreateTextureFromSurface(&renderer, surface);
	Log().debug("sprite \"{}\": the part on the output rasterised at {}x{} in {:.1f} ms", id, surface->w, surface->h,
		SdlMsSince(started));
	cropping.crop.place = {left, top, surface->w, surface->h};
	SDL_FreeSurface(surface);
	if(!texture)
		return false;
	SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
	cropping.crop.texture = texture;
	cropping.crop.opaque = opaque;
	return true;
}

SDL_Surface *SdlSprites::DecodeTurned(const Entry &entry, const Entry::Turning &turning)
{
	bool wide = entry.art.size.x >= entry.art.size.y;
	SDL_Surface *decoded = Decode(entry.bytes, true, wide ? turning.width : 0, wide ? 0 : turning.height);
	SDL_Surface *art = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
	if(decoded)
		SDL_FreeSurface(decoded);
	return art;
}

void SdlSprites::RenderBlock(const SDL_Surface &art, Entry::Turning &turning, std::uint32_t *pixels, int pitch)
{
	const Sheet &sheet = turning.sheet;
	const float width = static_cast<float>(turning.width);
	const float height = static_cast<float>(turning.height);
	const float half = static_cast<float>(sheet.cell) * .5f;
	const float artWidth = static_cast<float>(art.w);
	const float artHeight = static_cast<float>(art.h);
	for(int turn = 0; turn < Turns; ++turn)
	{
		// The art's x along (cos, sin) on the output (y down), its up along
		// (sin, -cos).
		float angle = 2.f * Pi * static_cast<float>(turn) / static_cast<float>(Turns);
		float cs = std::cos(angle);
		float sn = std::sin(angle);
		int left = turn % sheet.columns * sheet.cell;
		int top = turn / sheet.columns * sheet.cell;
		int litX0 = sheet.cell, litY0 = sheet.cell, litX1 = 0, litY1 = 0;
		for(int y = 0; y < sheet.cell; ++y)
			for(int x = 0; x < sheet.cell; ++x)
			{
				float dx = static_cast<float>(x) + .5f - half;
				float dy = static_cast<float>(y) + .5f - half;
				float across = (dx * cs + dy * sn) / width;
				float up = (dx * sn - dy * cs) / height;
				if(turning.flipped)
					across = -across;
				// Bilinear on premultiplied colour, so clear pixels do not
				// darken the edge.
				float u = (across + .5f) * artWidth - .5f;
				float v = (.5f - up) * artHeight - .5f;
				// Off the art: all four neighbours are clear.
				if(u <= -1.f || v <= -1.f || u >= artWidth || v >= artHeight)
					continue;
				int u0 = static_cast<int>(std::floor(u));
				int v0 = static_cast<int>(std::floor(v));
				float fu = u - static_cast<float>(u0);
				float fv = v - static_cast<float>(v0);
				float corners[4][4];
				Premultiplied(art, u0, v0, corners[0]);
				Premultiplied(art, u0 + 1, v0, corners[1]);
				Premultiplied(art, u0, v0 + 1, corners[2]);
				Premultiplied(art, u0 + 1, v0 + 1, corners[3]);
				float mixed[4];
				for(int c = 0; c < 4; ++c)
					mixed[c] = (corners[0][c] * (1.f - fu) + corners[1][c] * fu) * (1.f - fv)
						+ (corners[2][c] * (1.f - fu) + corners[3][c] * fu) * fv;
				std::uint32_t alpha = static_cast<std::uint32_t>(std::clamp(std::lround(mixed[3] * 255.f), 0l, 255l));
				if(alpha == 0)
					continue;
				auto channel = [&](int c) {
					return static_cast<std::uint32_t>(std::clamp(std::lround(mixed[c] / mixed[3]), 0l, 255l));
				};
				pixels[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(pitch) + static_cast<std::size_t>(left + x)]
					= alpha << 24 | channel(0) << 16 | channel(1) << 8 | channel(2);
				litX0 = std::min(litX0, x);
				litY0 = std::min(litY0, y);
				litX1 = std::max(litX1, x + 1);
				litY1 = std::max(litY1, y + 1);
			}
		turning.sheet.lit[static_cast<std::size_t>(turn)]
				= litX1 > litX0 && litY1 > litY0 ? SDL_Rect{litX0, litY0, litX1 - litX0, litY1 - litY0} : SDL_Rect{0, 0, 0, 0};
	}
}

namespace {

// The white block times an opaque tint, as the renderer would tint it.
void TintBlock(const std::vector<std::uint32_t> &white, SDL_Color tint, std::uint32_t *out)
{
	for(std::size_t i = 0; i < white.size(); ++i)
	{
		const std::uint32_t pixel = white[i];
		auto times = [](std::uint32_t channel, std::uint8_t by) { return (channel * by + 127u) / 255u; };
		out[i] = (pixel & 0xff000000u) | times(pixel >> 16 & 255u, tint.r) << 16 | times(pixel >> 8 & 255u, tint.g) << 8
			| times(pixel & 255u, tint.b);
	}
}

} // namespace

bool SdlSprites::MakeSheet(Entry &entry, Entry::Turning &turning)
{
	Sheet &sheet = turning.sheet;
	std::uint64_t started = SDL_GetPerformanceCounter();
	// The art is turned once, white; each tint is a multiply of that.
	if(sheet.white.empty())
	{
		SDL_Surface *art = DecodeTurned(entry, turning);
		if(!art)
			return false;
		sheet.cell = static_cast<int>(std::ceil(std::hypot(static_cast<float>(turning.width),
			static_cast<float>(turning.height)))) + 2;
		sheet.columns = SheetColumns;
		sheet.blockHeight = sheet.cell * (Turns / SheetColumns);
		sheet.width = PowerOfTwo(sheet.cell * SheetColumns);
		sheet.lit.assign(Turns, SDL_Rect{0, 0, 0, 0});
		sheet.white.assign(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.blockHeight), 0u);
		RenderBlock(*art, turning, sheet.white.data(), sheet.width);
		SDL_FreeSurface(art);
	}
	// A batch of this frame may still draw from the old texture.
	if(sheet.texture)
		retired.push_back(sheet.texture);
	sheet.texture = nullptr;
	sheet.height = PowerOfTwo(sheet.blockHeight * static_cast<int>(sheet.tints.size()));
	std::vector<std::uint32_t> pixels(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height), 0u);
	for(std::size_t block = 0; block < sheet.tints.size(); ++block)
		TintBlock(sheet.white, sheet.tints[block], pixels.data() + block * sheet.white.size());
	Log().debug("turned sheet of {}x{} art: {} tints in a {}x{} texture in {:.1f} ms", turning.width, turning.height,
		sheet.tints.size(), sheet.width, sheet.height,
		SdlMsSince(started));

	sheet.texture = SDL_CreateTexture(&renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, sheet.width,
		sheet.height);
	if(!sheet.texture)
		return false;
	if(SDL_UpdateTexture(sheet.texture, nullptr, pixels.data(), sheet.width * static_cast<int>(sizeof(std::uint32_t))) != 0)
	{
		SDL_DestroyTexture(sheet.texture);
		sheet.texture = nullptr;
		return false;
	}
	SDL_SetTextureBlendMode(sheet.texture, SDL_BLENDMODE_BLEND);
	SDL_SetTextureScaleMode(sheet.texture, SDL_ScaleModeNearest);
	return true;
}

bool SdlSprites::AddBlock(Entry &entry, Entry::Turning &turning)
{
	Sheet &sheet = turning.sheet;
	const std::size_t block = sheet.tints.size() - 1;
	const int top = static_cast<int>(block) * sheet.blockHeight;
	// No room left: a texture twice as tall.
	if(top + sheet.blockHeight > sheet.height)
		return MakeSheet(entry, turning);
	std::vector<std::uint32_t> pixels(sheet.white.size());
	TintBlock(sheet.white, sheet.tints[block], pixels.data());
	const SDL_Rect rows{0, top, sheet.width, sheet.blockHeight};
	return SDL_UpdateTexture(sheet.texture, &rows, pixels.data(), sheet.width * static_cast<int>(sizeof(std::uint32_t))) == 0;
}

void SdlSprites::EndFrame(SdlDrawStats &stats)
{
	++frame;
	madeThisFrame = false;
	for(SDL_Texture *texture : retired)
		SDL_DestroyTexture(texture);
	retired.clear();
	for(auto &[id, entry] : entries)
	{
		Entry::Cropping &cropping = entry.cropping;
		if(cropping.crop.texture && ++cropping.unused > KeptUnused)
		{
			SDL_DestroyTexture(cropping.crop.texture);
			cropping = {};
		}
		std::erase_if(entry.sheets, [](Entry::Turning &turning) {
			if(++turning.unused <= KeptUnused)
				return false;
			if(turning.sheet.texture)
				SDL_DestroyTexture(turning.sheet.texture);
			return true;
		});
		float wanted = entry.wanted;
		entry.wanted = 0.f;
		if(!entry.vector || !entry.art.texture || wanted <= 0.f)
			continue;
		float bucket = Bucket(wanted, entry.art.size);
		// At the largest size already: nothing to gain.
		if(bucket == entry.scale)
			continue;
		if(wanted > entry.scale * GrowSlack || bucket * ShrinkSlack <= entry.scale)
			Rasterise(id, entry, wanted, stats);
	}
}

SdlSprites::Entry &SdlSprites::Load(const std::string &id)
{
	auto found = entries.find(id);
	if(found != entries.end())
		return found->second;
	Entry &entry = entries[id];
	if(!StaysInFolder(id))
	{
		Log().warn("sprite \"{}\": a sprite name may not leave the art folder; drawn as a plain quad", id);
		return entry;
	}

	// Read within the art's limits, as the content validator reads it: a
	// folder or a pipe in the file's place, or art that would take minutes
	// to rasterise, is a content error named here, not a crash or a hang.
	std::filesystem::path svg = folder / (id + ".svg");
	std::filesystem::path png = folder / (id + ".png");
	std::filesystem::path *read = &svg;
	std::string problem = ReadArtFile(svg, entry.bytes);
	if(problem == MissingFile)
	{
		read = &png;
		problem = ReadArtFile(png, entry.bytes);
	}
	if(problem == MissingFile)
	{
		Log().warn("sprite \"{}\": no art at {} or {}; drawn as a plain quad", id, svg.string(), png.string());
		return entry;
	}
	if(!problem.empty())
	{
		Log().error("sprite \"{}\": {} {}; drawn as a plain quad", id, read->string(), problem);
		return entry;
	}
	entry.vector = read == &svg;

	// The art's own size, for its aspect and for the scale of later
	// rasterisations: an SVG says it, which saves rasterising it whole
	// (tens of ms for a panel) only to measure it.
	if(entry.vector && SvgSize(entry.bytes, entry.art.size))
	{
		entry.usable = true;
		return entry;
	}
	SDL_Surface *surface = Decode(entry.bytes, entry.vector);
	if(!surface)
	{
		Log().warn("sprite \"{}\": {} cannot be read ({}); drawn as a plain quad", id,
			(entry.vector ? svg : png).string(), IMG_GetError());
		entry.bytes.clear();
		return entry;
	}
	entry.art.size = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
	SDL_FreeSurface(surface);
	entry.usable = entry.art.size.x > 0.f && entry.art.size.y > 0.f;
	if(!entry.usable)
		Log().warn("sprite \"{}\": the art has no area; drawn as a plain quad", id);
	return entry;
}

bool SdlSprites::Rasterise(const std::string &id, Entry &entry, float scale, SdlDrawStats &stats)
{
	float bucket = entry.vector ? Bucket(scale, entry.art.size) : 1.f;
	// Sized by the longer side only, so the aspect stays the art's own.
	bool wide = entry.art.size.x >= entry.art.size.y;
	int width = wide ? static_cast<int>(std::ceil(entry.art.size.x * bucket)) : 0;
	int height = wide ? 0 : static_cast<int>(std::ceil(entry.art.size.y * bucket));
	std::uint64_t started = SDL_GetPerformanceCounter();
	SDL_Surface *surface = Decode(entry.bytes, entry.vector, width, height);
	SDL_Texture *texture = surface ? SDL_CreateTextureFromSurface(&renderer, surface) : nullptr;
	if(surface)
		Log().debug("sprite \"{}\": rasterised at {}x{} in {:.1f} ms", id, surface->w, surface->h,
			SdlMsSince(started));
	if(surface)
		SDL_FreeSurface(surface);
	if(!texture)
	{
		Log().warn("sprite \"{}\": no texture ({}); drawn as a plain quad", id, SDL_GetError());
		entry.usable = false;
		return false;
	}
	SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
	SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
	if(entry.art.texture)
		SDL_DestroyTexture(entry.art.texture);
	entry.art.texture = texture;
	entry.scale = bucket;
	++stats.rasterised;
	return true;
}

} // namespace engine
