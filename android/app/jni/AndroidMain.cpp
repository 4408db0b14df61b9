// ANDROID ONLY: SDL_main, which SDL's activity runs on its game thread once
// libmain.so is loaded. Needs the NDK; the host neither builds nor runs it
// (see docs/android.md for what has been checked and what has not).
//
// The engine reads its content from a folder, and an APK's assets are not
// one, so the first start of each APK version copies assets/content to the
// app's files folder, by the list the Gradle build packs beside it. The
// copy goes to a fresh folder that replaces the old one only when complete:
// a start killed halfway copies again rather than running half a content.
#include "app/Options.h"
#include "app/Runner.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// An asset's bytes through SDL, which reads relative paths from the APK.
std::string ReadAsset(const std::string &name)
{
	SDL_RWops *file = SDL_RWFromFile(name.c_str(), "rb");
	if(!file)
		throw std::runtime_error("the APK has no asset " + name + ": " + SDL_GetError());
	std::string bytes;
	char buffer[64 * 1024];
	for(std::size_t read; (read = SDL_RWread(file, buffer, 1, sizeof buffer)) > 0;)
		bytes.append(buffer, read);
	SDL_RWclose(file);
	return bytes;
}

void WriteFile(const fs::path &path, const std::string &bytes)
{
	fs::create_directories(path.parent_path());
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
	if(!out.flush())
		throw std::runtime_error("cannot write " + path.string());
}

std::optional<std::string> ReadFile(const fs::path &path)
{
	std::ifstream in(path, std::ios::binary);
	if(!in)
		return std::nullopt;
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

fs::path ExtractContent(const fs::path &files)
{
	const fs::path target = files / "content";
	const std::string version = MARCH_CONTENT_VERSION;
	if(ReadFile(target / ".version") == version)
		return target;

	const fs::path fresh = files / "content.new";
	fs::remove_all(fresh);
	std::istringstream list(ReadAsset("content/files.txt"));
	int copied = 0;
	for(std::string name; std::getline(list, name);)
	{
		if(name.empty())
			continue;
		if(name.find("..") != std::string::npos || name.front() == '/')
			throw std::runtime_error("content/files.txt names a file outside content/: " + name);
		WriteFile(fresh / name, ReadAsset("content/" + name));
		++copied;
	}
	if(!copied)
		throw std::runtime_error("content/files.txt lists no files");
	WriteFile(fresh / ".version", version);
	fs::remove_all(target);
	fs::rename(fresh, target);
	engine::Log().info("content {}: {} files copied to {}", version, copied, target.string());
	return target;
}

} // namespace

extern "C" int SDL_main(int, char **)
{
	const char *files = SDL_AndroidGetInternalStoragePath();
	if(!files)
	{
		engine::Log().error("no files folder for the app: {}", SDL_GetError());
		return 1;
	}
	Options options;
	try
	{
		options.content = ExtractContent(files).string();
	}
	catch(const std::exception &error)
	{
		engine::Log().error("content not copied: {}", error.what());
		return 1;
	}
	options.profile = (fs::path(files) / "profile.db").string();
	return RunWindow(options);
}
