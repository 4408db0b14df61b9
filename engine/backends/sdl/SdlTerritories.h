#pragma once
// LIMITATIONS: within one layer the last territory over a point is the only
// one seen there (territories tile the map; a translucent one over another
// does not show the other through it); at most 255 territories a layer.
// DEPENDENCIES: SDL2, engine_render (DrawItem).
//
// Territories (polygon sprites) drawn from a picture kept between frames,
// with smooth edges. A run of territories that follow one another in the
// draw list is one layer: their outlines are filled once into a mask of
// 4 x 4 samples a pixel that records which territory is on top at each
// sample, and the layer's picture is the mask averaged down to pixels in
// the territories' colours. So neighbours meet without a seam, the outer
// edges fade into what is below, and a frame costs one copy of the picture.
//
// What is redone when:
//  - a territory's colour changes (as its garrison fills): only the pixels
//    under that territory are averaged again, and only they are sent;
//  - the layer's outlines, their places on the output or its territories
//    change: the mask is filled again, once they have held still for a
//    frame. While they move (a camera zoom) the run is drawn as plain
//    triangles, as sharp as before and with hard edges, so a zoom costs no
//    filling per frame.

#include "engine/backends/sdl/SdlDrawTypes.h"
#include "engine/render/DrawList.h"

#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class SdlTerritories {
public:
	/// Mask samples per pixel along each axis.
	static constexpr int Samples = 4;
	static constexpr int MostPerLayer = 255;

	/// The picture of a run, placed in output pixels, drawn 1:1.
	struct Picture {
		SDL_Texture *texture = nullptr;
		SDL_Rect place{0, 0, 0, 0};
	};

	explicit SdlTerritories(SDL_Renderer &renderer);
	~SdlTerritories();
	SdlTerritories(const SdlTerritories &) = delete;
	SdlTerritories &operator=(const SdlTerritories &) = delete;

	/// The picture of the frame's layer-th run of territories: items, each
	/// with maps[i] from its points to output pixels, cut to clip. Null while
	/// the run moves (draw it as triangles) or when it covers nothing.
	/// A new fill waits while spent is set (the frame has made its one
	/// costly thing), and sets it.
	const Picture *Get(int layer, std::span<const DrawItem *const> items, std::span<const Affine2> maps,
		const SDL_Rect &clip, bool &spent, SdlDrawStats &stats);
	/// Frees the layers no frame has asked for in a while; call once a frame.
	void EndFrame(int layersUsed);

private:
	struct Shape {
		const Component *source = nullptr;
		SDL_Color color{0, 0, 0, 0};
		// Pixels of the layer's picture the territory's samples lie in.
		SDL_Rect box{0, 0, 0, 0};
	};
	struct Layer {
		// What the mask was filled from, and what the last frame showed.
		std::vector<Shape> shapes;
		std::vector<Vec2> outline;
		std::vector<Vec2> seenOutline;
		SDL_Rect seenClip{0, 0, 0, 0};
		bool built = false;
		std::vector<std::uint8_t> mask;
		std::vector<std::uint32_t> pixels;
		Picture picture;
		int unused = 0;
	};

	void Fill(Layer &layer, std::span<const DrawItem *const> items, std::span<const Affine2> maps,
		const SDL_Rect &clip);
	/// Averages the mask down to the layer's pixels inside box.
	void Resolve(Layer &layer, const SDL_Rect &box);
	void Upload(Layer &layer, const SDL_Rect &box);

	SDL_Renderer &renderer;
	std::vector<Layer> layers;
	// Scratch for the outlines in output pixels.
	std::vector<Vec2> outline;
	std::vector<Vec2> samples;
	std::vector<float> crossings;
};

} // namespace engine
