/*
 * Turns the window size into one line of text and back. Reading hands the file's text to the
 * parser, and when that refuses it, its reason goes to the log with the offending line made
 * printable. Writing checks no range; the limits are applied at the next read.
 */
#include "app/WindowFile.h"

#include "engine/content/ArtFile.h"
#include "engine/core/Log.h"

#include <fstream>
#include <sstream>

namespace window_file {

namespace {

// A line of the file fit for a log line: short, and printable.
std::string Shown(std::string_view line)
{
	constexpr std::size_t Longest = 40;
	std::string shown;
	for(std::size_t i = 0; i < line.size() && i < Longest; ++i)
	{
		// Unsigned, so that a byte above 0x7f still gives digit indices from 0 to 15; an escape
		// byte (0x1b) comes out as \x1b.
		const auto c = static_cast<unsigned char>(line[i]);
		if(c >= 0x20 && c < 0x7f)
			shown += static_cast<char>(c);
		else
		{
			static const char digits[] = "0123456789abcdef";
			shown += "\\x";
			shown += digits[c >> 4];
			shown += digits[c & 15];
		}
	}
	if(line.size() > Longest)
		shown += "...";
	return shown;
}

} // namespace

std::optional<WindowSize> Parse(std::string_view text, std::string &problem)
{
	const std::string_view line = text.substr(0, text.find('\n'));
	std::istringstream fields{std::string(line)};
	long width = 0;
	long height = 0;
	std::string rest;
	// Reading a third field has to fail: "800 600 1" is refused, while trailing blanks or a
	// carriage return pass. A number too big for a long fails the extraction itself.
	if(!(fields >> width >> height) || (fields >> rest) || width < 1 || height < 1 || width > LargestSide
		|| height > LargestSide)
	{
		problem = "expected \"width height\" in window points (1 to " + std::to_string(LargestSide) + "), found \""
			+ Shown(line) + "\"";
		return std::nullopt;
	}
	problem.clear();
	return WindowSize{std::max(static_cast<int>(width), Smallest.width), std::max(static_cast<int>(height), Smallest.height)};
}

WindowSize Remembered(const std::filesystem::path &file)
{
	std::string text;
	std::string problem = engine::ReadSmallFile(file, MaxBytes, text);
	if(problem == engine::MissingFile)
		return {};
	if(problem.empty())
		if(std::optional<WindowSize> size = Parse(text, problem))
			return *size;
	engine::Log().warn("{}: {}; the window fits the display instead", file.string(), problem);
	return {};
}

void Remember(const std::filesystem::path &file, WindowSize size)
{
	std::error_code error;
	std::filesystem::create_directories(file.parent_path(), error);
	std::filesystem::path temporary = file;
	temporary += ".new";
	{
		std::ofstream out(temporary, std::ios::trunc);
		out << size.width << " " << size.height << "\n";
		// The flush brings out buffered write errors while the old file is still untouched;
		// leaving the block then closes the stream before the rename.
		if(!out.flush())
		{
			engine::Log().warn("{}: cannot write the window size", temporary.string());
			return;
		}
	}
	std::filesystem::rename(temporary, file, error);
	if(error)
		engine::Log().warn("{}: cannot store the window size ({})", file.string(), error.message());
}

} // namespace window_file
