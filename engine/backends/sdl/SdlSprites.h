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
//
// Small vector art drawn at a slant (marching soldiers face their target)
// also has a sheet: the art rasterised at the size it is drawn at and
// turned to each of Turns angles, one cell each. Such a sprite is drawn as
// the upright cell nearest its angle, copied pixel for pixel: SDL's
// software renderer copies an upright rectangle many times faster than it
// fills two slanted triangles, and all sprites of an art still share one
// texture, so they still go out as one call.

#include "engine/backends/sdl/SdlDrawTypes.h"
#include "engine/core/Math.h"

#include <SDL.h>

#include <filesystem>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
	/// Whether this frame has made its one costly thing (see madeThisFrame);
	/// Spend takes it for something else.
	bool Spent() const { return madeThisFrame; }
	void Spend() { madeThisFrame = true; }
	/// Whether id was asked for before (drawn, prepared or found missing).
	bool Known(const std::string &id) const { return entries.find(id) != entries.end(); }
	/// Re-rasterises vector art whose drawn scale moved far from its
	/// texture's, and frees sheets no frame has used in a while; call once
	/// the frame's drawing has been sent.
	void EndFrame(SdlDrawStats &stats);

	/// Angles of a sheet, a full turn.
	static constexpr int Turns = 128;
	/// The largest side, in output pixels, drawn from a sheet.
	static constexpr int LargestTurned = 64;
	struct Sheet {
		SDL_Texture *texture = nullptr;
		/// Texture pixels, a power of two each way so cell edges are exact
		/// texture coordinates.
		int width = 0;
		int height = 0;
		/// A cell's side: the art's diagonal and a pixel of margin.
		int cell = 0;
		int columns = 0;
		/// Each turn's lit pixels inside its cell, so a copy skips the
		/// clear corners.
		std::vector<SDL_Rect> lit;
		/// Blocks of Turns cells one under the other, one per tint, the
		/// first white.
		int blockHeight = 0;
		std::vector<SDL_Color> tints;
		/// The white block's pixels, which the tinted ones are made from.
		std::vector<std::uint32_t> white;
	};
	/// Art drawn larger than this on a side, upright, is drawn from a picture
	/// of the part of it that is on the output (Cropped).
	static constexpr float LargestWhole = 1024.f;
	struct Crop {
		SDL_Texture *texture = nullptr;
		/// Output pixels, drawn 1:1.
		SDL_Rect place{0, 0, 0, 0};
		/// Every pixel opaque: drawn without blending when its tint is.
		bool opaque = false;
	};
	/// The part of id's vector art inside clip when drawn through map (the
	/// unit square to output pixels, upright), rasterised at exactly that
	/// scale; made again when the map or clip has held still for a frame at
	/// a new value. Null while it moves, or for art that is not upright
	/// vector art: draw the whole art from Get then, whose texture stays at
	/// most LargestWhole a side, so a zoom costs no rasterising.
	const Crop *Cropped(std::string_view id, const Affine2 &map, const SDL_Rect &clip, SdlDrawStats &stats);

	/// The sheet of id for art drawn width x height output pixels (mirrored
	/// left to right when flipped); null for raster art, art that cannot be
	/// read, or a size past LargestTurned. An opaque tint is baked into a
	/// block of the sheet, block > 0, to copy with white (the software
	/// renderer copies untinted pixels several times faster), for the first
	/// MostTints tints of a size; all blocks share one texture, so the art
	/// still goes out as one call. Past them, and for a translucent tint,
	/// block is 0, white, to tint as it is copied.
	const Sheet *Turned(std::string_view id, int width, int height, bool flipped, SDL_Color tint, int &block,
		SdlDrawStats &stats);
	static constexpr int MostTints = 8;
	/// Asks in a frame (the painter asks twice a sprite) before a sheet is
	/// made in the next.
	static constexpr int MinAsked = 16;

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
		struct Turning {
			int width = 0;
			int height = 0;
			bool flipped = false;
			int unused = 0;
			// The last frame that asked for it, how often it asked and how
			// often the frame before it did (0 when that one did not), and
			// whether the sheet was made (or failed).
			long askedFrame = -2;
			int asked = 0;
			int askedBefore = 0;
			bool made = false;
			Sheet sheet;
		};
		std::vector<Turning> sheets;
		struct Cropping {
			// What the crop was made for, and what the last frame asked.
			Affine2 made;
			SDL_Rect madeClip{0, 0, 0, 0};
			Affine2 seen;
			SDL_Rect seenClip{0, 0, 0, 0};
			bool hasSeen = false;
			int unused = 0;
			Crop crop;
		};
		Cropping cropping;
	};

	Entry &Load(const std::string &id);
	bool Rasterise(const std::string &id, Entry &entry, float scale, SdlDrawStats &stats);
	/// The sheet with all its tints' blocks, and one tint more.
	bool MakeSheet(Entry &entry, Entry::Turning &turning);
	bool AddBlock(Entry &entry, Entry::Turning &turning);
	static SDL_Surface *DecodeTurned(const Entry &entry, const Entry::Turning &turning);
	/// The white block: the art turned Turns ways, and each turn's lit box.
	static void RenderBlock(const SDL_Surface &art, Entry::Turning &turning, std::uint32_t *pixels, int pitch);
	bool MakeCrop(const std::string &id, Entry &entry, const Affine2 &map, const SDL_Rect &clip);
	Entry &Find(std::string_view id);

	SDL_Renderer &renderer;
	std::filesystem::path folder;
	long frame = 0;
	// Set by the frame's one costly preparation (a sheet, a tint, a crop;
	// the painter's territories share it), so none comes on top of another.
	bool madeThisFrame = false;
	// Textures replaced this frame, destroyed once it has been sent.
	std::vector<SDL_Texture *> retired;
	std::unordered_map<std::string, Entry> entries;
	// Soldiers come in long runs of one id: skip the hash for those.
	std::string lastId;
	Entry *last = nullptr;
};

} // namespace engine
