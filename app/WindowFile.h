#pragma once
// The size the player gave the window, kept beside the profile (it belongs
// to this desk, not to the game's progress) in window.txt: one line,
// "width height", in window points.
//
// Anything may stand in the file's place, so it is read the way small
// user-replaceable files are (engine::ReadSmallFile): a regular file of at
// most MaxBytes or nothing; a FIFO does not block the start and a link to a
// device is not read. A size below the smallest window is raised to it (a
// window dragged to 1 x 1 once must not reopen so). It is written through a
// temporary file, so no crash leaves half a line.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct WindowSize {
	int width = 0;
	int height = 0;
	bool operator==(const WindowSize &) const = default;
};

namespace window_file {

constexpr const char *FileName = "window.txt";
/// "16384 16384" and a line end fit many times over.
constexpr std::size_t MaxBytes = 256;
constexpr int LargestSide = 16384;
/// The smallest window (engine::SdlWindow::SmallestSize).
constexpr WindowSize Smallest{90, 160};

/// The size the file's text gives, each side raised to Smallest; none (and
/// why in problem) unless its first line is two whole numbers from 1 to
/// LargestSide.
std::optional<WindowSize> Parse(std::string_view text, std::string &problem);

/// The remembered size, or 0 x 0 (fit the display) when there is none or it
/// cannot be used; a damaged file is named in the log and left as it is.
WindowSize Remembered(const std::filesystem::path &file);

/// Stores the size; a failure is logged.
void Remember(const std::filesystem::path &file, WindowSize size);

} // namespace window_file
