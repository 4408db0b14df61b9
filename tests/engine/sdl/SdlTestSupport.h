#pragma once
// Shared by the SDL backend's tests: a content folder made for the test in
// a temporary directory (art and sounds written here, so no test depends on
// the game's own files), and readable pixel colours.

#include "engine/backends/sdl/SdlDrawTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace engine {

inline void PrintTo(const Rgba8 &pixel, std::ostream *out)
{
	*out << "rgba(" << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b) << ", " << int(pixel.a) << ")";
}

} // namespace engine

namespace sdl_test {

/// A folder removed with everything in it when the test ends.
class TempFolder {
public:
	TempFolder()
	{
		std::random_device seed;
		path = std::filesystem::temp_directory_path() / ("march_sdl_" + std::to_string(seed()));
		std::filesystem::create_directories(path);
	}
	~TempFolder()
	{
		std::error_code ignored;
		std::filesystem::remove_all(path, ignored);
	}
	TempFolder(const TempFolder &) = delete;
	TempFolder &operator=(const TempFolder &) = delete;

	const std::filesystem::path &Path() const { return path; }

	void Write(const std::string &relative, const std::string &bytes) const
	{
		std::filesystem::path file = path / relative;
		std::filesystem::create_directories(file.parent_path());
		std::ofstream(file, std::ios::binary) << bytes;
	}

private:
	std::filesystem::path path;
};

/// Art of a 64 x 64 square: white where the rect is, transparent elsewhere.
inline std::string SquareSvg(int x, int y, int width, int height)
{
	return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\"><rect x=\""
		+ std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(width) + "\" height=\""
		+ std::to_string(height) + "\" fill=\"#ffffff\"/></svg>";
}

/// Art of the top half of a 64 x 64 square, made of count thin rects and
/// padded with a comment to at least bytes: cheap to draw whatever its
/// size, so a test of the art's limits does not have to wait for the cost
/// the limits are there to prevent.
inline std::string CrowdedSvg(int count, std::size_t bytes = 0)
{
	std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">";
	for(int i = 0; i < count; ++i)
		svg += "<rect x=\"0\" y=\"" + std::to_string(i % 32) + "\" width=\"64\" height=\"1\" fill=\"#ffffff\"/>";
	if(svg.size() < bytes)
		svg += "<!--" + std::string(bytes - svg.size(), 'x') + "-->";
	return svg + "</svg>";
}

/// An SVG of one path of that many segments (400,000 froze the window's
/// start for minutes).
inline std::string LongPathSvg(int segments)
{
	std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\"><path d=\"M0 0";
	for(int i = 0; i < segments; ++i)
		svg += "L" + std::to_string(i * 7 % 64) + " " + std::to_string(i * 13 % 64);
	return svg + "Z\" fill=\"#ffffff\"/></svg>";
}

/// A mono 16-bit WAV of a sine tone.
inline std::string ToneWav(float seconds, int rate = 22050)
{
	auto samples = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
	std::string bytes;
	auto put = [&](std::uint32_t value, int size) {
		for(int i = 0; i < size; ++i)
			bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
	};
	bytes += "RIFF";
	put(36 + samples * 2, 4);
	bytes += "WAVEfmt ";
	put(16, 4);
	put(1, 2);
	put(1, 2);
	put(static_cast<std::uint32_t>(rate), 4);
	put(static_cast<std::uint32_t>(rate) * 2, 4);
	put(2, 2);
	put(16, 2);
	bytes += "data";
	put(samples * 2, 4);
	for(std::uint32_t i = 0; i < samples; ++i)
	{
		auto value = static_cast<std::int16_t>(8000.f * std::sin(static_cast<float>(i) * 440.f * 6.2831853f
			/ static_cast<float>(rate)));
		put(static_cast<std::uint16_t>(value), 2);
	}
	return bytes;
}

/// Equal within a few steps per channel: rasterisers round differently.
inline ::testing::AssertionResult Near(const engine::Rgba8 &actual, const engine::Rgba8 &expected, int tolerance = 4)
{
	auto off = [&](std::uint8_t a, std::uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
	if(!off(actual.r, expected.r) && !off(actual.g, expected.g) && !off(actual.b, expected.b))
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not "
		<< ::testing::PrintToString(expected);
}

/// A colour as the renderer stores it.
inline engine::Rgba8 Bytes(engine::Color color)
{
	auto channel = [](float value) { return static_cast<std::uint8_t>(std::lround(value * 255.f)); };
	return {channel(color.r), channel(color.g), channel(color.b), 255};
}

} // namespace sdl_test
