#include "engine/backends/sdl/SdlSprites.h"

#include "engine/core/FolderName.h"
#include "engine/core/Log.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>

namespace engine {

namespace {

// Textures stay within what every renderer takes and what a phone's memory
// bears for one piece of art.
constexpr float LargestSide = 4096.f;
constexpr float SmallestSide = 4.f;
// Art may be drawn up to this much larger than its texture before it is
// rasterised again: a slow zoom must not re-rasterise at every step.
constexpr float GrowSlack = 1.25f;
// ...and this much smaller.
constexpr float ShrinkSlack = 4.f;

// The power of two at or above the scale, kept to sizes worth a texture.
float Bucket(float scale, Vec2 artSize)
{
	float side = std::max(artSize.x, artSize.y);
	float clamped = std::clamp(scale, SmallestSide / side, LargestSide / side);
	return std::exp2(std::ceil(std::log2(clamped)));
}

bool ReadFile(const std::filesystem::path &path, std::string &bytes)
{
	std::ifstream in(path, std::ios::binary);
	if(!in)
		return false;
	bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	return !in.bad();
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
	for(auto &[id, entry] : entries)
		if(entry.art.texture)
			SDL_DestroyTexture(entry.art.texture);
}

const SdlSprites::Art *SdlSprites::Get(std::string_view id, Vec2 quadPixels, SdlDrawStats &stats)
{
	if(!last || id != lastId)
	{
		lastId.assign(id);
		last = &Load(lastId);
	}
	Entry &entry = *last;
	if(!entry.usable)
		return nullptr;

	float scale = std::max(quadPixels.x / entry.art.size.x, quadPixels.y / entry.art.size.y);
	if(std::isfinite(scale))
		entry.wanted = std::max(entry.wanted, scale);
	if(!entry.art.texture && !Rasterise(lastId, entry, entry.wanted > 0.f ? entry.wanted : 1.f, stats))
		return nullptr;
	return &entry.art;
}

void SdlSprites::EndFrame(SdlDrawStats &stats)
{
	for(auto &[id, entry] : entries)
	{
		float wanted = entry.wanted;
		entry.wanted = 0.f;
		if(!entry.vector || !entry.art.texture || wanted <= 0.f)
			continue;
		if(wanted > entry.scale * GrowSlack || Bucket(wanted, entry.art.size) * ShrinkSlack <= entry.scale)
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

	std::filesystem::path svg = folder / (id + ".svg");
	std::filesystem::path png = folder / (id + ".png");
	if(ReadFile(svg, entry.bytes))
		entry.vector = true;
	else if(!ReadFile(png, entry.bytes))
	{
		Log().warn("sprite \"{}\": no art at {} or {}; drawn as a plain quad", id, svg.string(), png.string());
		return entry;
	}

	// The art's own size, for its aspect and for the scale of later
	// rasterisations.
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
	SDL_Surface *surface = Decode(entry.bytes, entry.vector, width, height);
	SDL_Texture *texture = surface ? SDL_CreateTextureFromSurface(&renderer, surface) : nullptr;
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
