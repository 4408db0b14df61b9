#include "fuzz/FuzzWindowTargets.h"

#include "app/WindowFile.h"
#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/backends/sdl/SdlSprites.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// A folder of this process's own for the files an input becomes.
const std::filesystem::path &Folder()
{
	static const std::filesystem::path folder = [] {
		engine::SetLogLevel("off");
		std::filesystem::path made = std::filesystem::temp_directory_path()
			/ ("march_fuzz_window_" + std::to_string(::getpid()));
		std::filesystem::create_directories(made / "art");
		std::filesystem::create_directories(made / "sounds");
		return made;
	}();
	return folder;
}

void Write(const std::filesystem::path &file, const std::uint8_t *data, std::size_t size)
{
	std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data),
		static_cast<std::streamsize>(size));
}

// A software renderer on a surface: no video driver, no window.
SDL_Renderer &Renderer()
{
	static SDL_Renderer *renderer = [] {
		SDL_Surface *target = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
		SDL_Renderer *made = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
		if(!made)
			std::abort();
		return made;
	}();
	return *renderer;
}

} // namespace

int FuzzArt(const std::uint8_t *data, std::size_t size)
{
	FuzzArtDrawn(data, size);
	return 0;
}

FuzzArtWork FuzzArtDrawn(const std::uint8_t *data, std::size_t size)
{
	if(size < 1)
		return {};
	const std::filesystem::path art = Folder() / "art";
	const bool vector = data[0] % 2 == 0;
	std::error_code ignored;
	std::filesystem::remove(art / (vector ? "fuzz.png" : "fuzz.svg"), ignored);
	Write(art / (vector ? "fuzz.svg" : "fuzz.png"), data + 1, size - 1);

	engine::SdlSprites sprites(Renderer(), art);
	engine::SdlDrawStats stats;
	// Whole, small and then large enough to rasterise again.
	sprites.Get("fuzz", {24.f, 24.f}, stats);
	sprites.EndFrame(stats);
	sprites.Get("fuzz", {600.f, 300.f}, stats);
	sprites.EndFrame(stats);
	// A crowd, asked for over two frames, gets a turned sheet, and tints.
	int block = 0;
	for(int frame = 0; frame < 3; ++frame)
	{
		for(int i = 0; i <= engine::SdlSprites::MinAsked; ++i)
			sprites.Turned("fuzz", 20, 14, false, {static_cast<std::uint8_t>(200 + frame), 40, 40, 255}, block, stats);
		sprites.EndFrame(stats);
	}
	// Zoomed past the largest texture: the part on the output, once the
	// zoom has held still for a frame.
	const engine::Affine2 zoomed{3000.f, 0.f, 0.f, -1800.f, 100.f, 180.f};
	const SDL_Rect clip{0, 0, 256, 256};
	for(int frame = 0; frame < 2; ++frame)
	{
		sprites.Cropped("fuzz", zoomed, clip, stats);
		sprites.EndFrame(stats);
	}
	return {stats.rasterised, stats.turnedSheets};
}

int FuzzSound(const std::uint8_t *data, std::size_t size)
{
	static const bool dummy = [] { return ::setenv("SDL_AUDIODRIVER", "dummy", 1) == 0; }();
	(void)dummy;
	const std::filesystem::path sounds = Folder() / "sounds";
	Write(sounds / "fuzz.wav", data, size);
	engine::SdlAudioDevice device(sounds);
	device.Play(1, "fuzz", false, .5f, false);
	device.Play(2, "fuzz", true, .5f, false);
	device.Stop(2);
	device.Stop(1);
	return 0;
}

int FuzzWindowFile(const std::uint8_t *data, std::size_t size)
{
	const std::string text(reinterpret_cast<const char *>(data), size);
	std::string problem;
	const std::optional<WindowSize> parsed = window_file::Parse(text, problem);
	if(parsed)
	{
		if(!problem.empty() || parsed->width < window_file::Smallest.width
			|| parsed->height < window_file::Smallest.height || parsed->width > window_file::LargestSide
			|| parsed->height > window_file::LargestSide)
			std::abort();
	}
	else if(problem.empty() || problem.size() > 300)
		std::abort();
	// Read from a file, as the window reads it: the same size, or none.
	const std::filesystem::path file = Folder() / window_file::FileName;
	Write(file, data, size);
	const WindowSize read = window_file::Remembered(file);
	const WindowSize expected = size <= window_file::MaxBytes ? parsed.value_or(WindowSize{}) : WindowSize{};
	if(!(read == expected))
		std::abort();
	return 0;
}
