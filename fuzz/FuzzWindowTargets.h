#pragma once
// The fuzz entry points of the window's own loading: the art files its
// sprites are drawn from, the sounds it plays and the remembered window
// size. They load through the real code, from files, as the window does.
// Apart from FuzzTargets.h because they need SDL, which the game's targets
// do not.

#include <cstddef>
#include <cstdint>

/// A sprite's art file: the first byte picks SVG (even) or PNG (odd), the
/// rest is the file. Read and drawn as the window draws art: whole at two
/// scales, turned for a crowd of marching soldiers, and cut to the output
/// when zoomed past its largest texture.
int FuzzArt(const std::uint8_t *data, std::size_t size);
/// FuzzArt's work: art rasterised (whole or cut) and turned sheets made.
struct FuzzArtWork {
	int rasterised = 0;
	int turnedSheets = 0;
};
FuzzArtWork FuzzArtDrawn(const std::uint8_t *data, std::size_t size);
/// A sound file, played as an effect and as music on SDL's dummy driver.
int FuzzSound(const std::uint8_t *data, std::size_t size);
/// window.txt's text, parsed and read from a file; the size it gives is in
/// range, or it is refused with a short reason.
int FuzzWindowFile(const std::uint8_t *data, std::size_t size);
