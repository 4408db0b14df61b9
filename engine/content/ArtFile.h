#pragma once
// What an art file may cost, and the one way art is read from disk. The
// window's icon, every sprite the SDL backend draws and the content
// validator read art through ReadArtFile, so a file the validator calls
// sound is one the window can load, and one it refuses is refused with the
// same words in both.
//
// Art is small by design (the shipped SVGs are at most 4.5 kB, 36 elements
// and 300 path segments), and the SVG rasteriser's time grows with the
// segments times the pixels they cross: 16,000 segments took 30 s to draw
// once at 1024 pixels, and art is drawn again at every zoom step. The limits
// leave the shipped art several times its size and keep one rasterisation
// of the worst file under a second (docs/reliability.md).
//
// ReadSmallFile is the bounded read under it, for any small file a user
// can replace (art, the window's remembered size): a regular file of at
// most maxBytes, or a reason. It never blocks on a FIFO, never follows a
// device, and never reads more than maxBytes + 1 bytes.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct ArtLimits {
	/// Bytes of an SVG or PNG file.
	static constexpr std::size_t Bytes = 64 * 1024;
	/// Elements of an SVG (every "<name").
	static constexpr int Elements = 128;
	/// Numbers of an SVG (path coordinates, points, sizes): a path segment
	/// is two to six of them.
	static constexpr int Numbers = 6000;
};

/// ReadSmallFile's reason when there is nothing at the path.
inline constexpr std::string_view MissingFile = "does not exist";

/// Reads path into bytes when it is a regular file of at most maxBytes;
/// otherwise bytes is empty and the result says why ("is a folder, not a
/// file", "is larger than 65536 bytes", ...). Empty when the file was read.
std::string ReadSmallFile(const std::filesystem::path &path, std::size_t maxBytes, std::string &bytes);

/// Why an SVG's text costs more than ArtLimits allows; empty when it does not.
std::string SvgCostProblem(std::string_view svg);

/// Reads an art file (SVG when its extension is .svg, else raster) within
/// ArtLimits; empty when it may be used, else why not, without the file's
/// name (the caller names it as it knows it).
std::string ReadArtFile(const std::filesystem::path &path, std::string &bytes);

} // namespace engine
