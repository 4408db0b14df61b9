#pragma once
// Names that data gives for files under one folder: sprites under the art
// folder, clips under the sound folder. Content is data, and data must not
// reach files outside its folder, whoever wrote it.

#include <filesystem>
#include <string_view>

namespace engine {

/// True when the name, taken relative to a folder, stays inside it: not
/// empty, not absolute, no ".." part, and no NUL (which would cut the name
/// short where the system opens it, after this check).
inline bool StaysInFolder(std::string_view name)
{
	if(name.empty() || name.find('\0') != std::string_view::npos)
		return false;
	const std::filesystem::path path(name);
	if(path.is_absolute() || path.has_root_name() || path.has_root_directory())
		return false;
	for(const auto &part : path)
		if(part == "..")
			return false;
	return true;
}

} // namespace engine
