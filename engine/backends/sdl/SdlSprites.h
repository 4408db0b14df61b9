#pragma once
// LIMITATIONS: the art of an id is looked up once; a file added later is not
// seen. Every item of an id shares one texture, so the largest one of a
// frame decides its scale.
// DEPENDENCIES: SDL2, SDL2_image (its SVG loader), engine_core (Log).
//
// Sprite art as textures of one renderer, by sprite id. Vector art (SVG) is
// rasterised at the scale it is drawn at, rounded up to a power of two, so a
// soldier 20 pixels across costs a 32-pixel texture and an area zoomed to
// fill the screen stays sharp; a frame that draws it a quarter larger than
// its texture, or a quarter of the size, re-rasterises at the end of the
// frame. Raster art (PNG) is
// used as it is. The file is read once and kept, so a re-rasterisation does
// not touch the disk.

#include "engine/backends/sdl/SdlDrawTypes.h"
#include "engine/core/Math.h"

#include <SDL.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class SdlSprites {
public:
	/// A texture and the art's own size in art pixels, for its aspect.
	struct Art {
		SDL_Texture *texture = nullptr;
		Vec2 size{1.f, 1.f};
	};

	SdlSprites(SDL_Renderer &renderer, std::filesystem::path artFolder);
	~SdlSprites();
	SdlSprites(const SdlSprites &) = delete;
	SdlSprites &operator=(const SdlSprites &) = delete;

	/// The art of id, drawn this frame across quadPixels (output pixels
	/// along the quad's two axes). Null when the id has no file or the file
	/// cannot be read, which is logged once per id.
	const Art *Get(std::string_view id, Vec2 quadPixels, SdlDrawStats &stats);
	/// Re-rasterises vector art whose drawn scale moved far from its
	/// texture's; call once the frame's drawing has been sent.
	void EndFrame(SdlDrawStats &stats);

private:
	struct Entry {
		// False for an id that has no art, so it is logged and searched once.
		bool usable = false;
		bool vector = false;
		std::string bytes;
		Art art;
		// Output pixels per art pixel of the texture, and the largest asked
		// for this frame.
		float scale = 0.f;
		float wanted = 0.f;
	};

	Entry &Load(const std::string &id);
	bool Rasterise(const std::string &id, Entry &entry, float scale, SdlDrawStats &stats);

	SDL_Renderer &renderer;
	std::filesystem::path folder;
	std::unordered_map<std::string, Entry> entries;
	// Soldiers come in long runs of one id: skip the hash for those.
	std::string lastId;
	Entry *last = nullptr;
};

} // namespace engine
