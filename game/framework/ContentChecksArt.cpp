// The art files' part of the content checks: every file under art/, read
// the way the window reads it (engine::ReadArtFile), so a folder, a pipe or
// an SVG past the art's limits is found here and not when a window first
// draws it. The window's icon is art too, though no sprite names it.
#include "game/framework/ContentChecks.h"

#include "engine/content/ArtFile.h"

#include <algorithm>

namespace {

// The window's icon (app/Window.cpp), also installed as the launcher's.
const std::string IconFile = "icon_app.svg";

} // namespace

void ContentChecks::ArtFiles()
{
	const std::filesystem::path folder = contentDir / "art";
	std::vector<std::string> names;
	std::error_code error;
	for(std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
	{
		const std::filesystem::path name = entry->path().filename();
		if(name.extension() == ".svg" || name.extension() == ".png")
			names.push_back(name.string());
	}
	if(error)
	{
		problems.push_back("art: the art folder cannot be listed (" + error.message() + ")");
		return;
	}
	if(std::find(names.begin(), names.end(), IconFile) == names.end())
		names.push_back(IconFile);
	std::sort(names.begin(), names.end());
	std::string bytes;
	for(const std::string &name : names)
		if(std::string problem = engine::ReadArtFile(folder / name, bytes); !problem.empty())
			problems.push_back("art/" + name + ": " + problem + (name == IconFile ? " (the window's icon)" : ""));
}
