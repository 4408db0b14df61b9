/*
 * Walks the scene's JSON once, in the constructor, and fills three maps that the lookups then
 * read. Prefab files are recorded first by the name of their root, then the objects are walked
 * recursively, each path built from its parents' names. A lookup climbs from the asked path
 * towards its root until it meets a recorded one. Files are fetched through Read, which turns a
 * content error into null, so one bad file leaves a gap in the maps instead of ending the walk.
 */
#include "game/framework/ContentSources.h"

namespace {

// As deep as the loader lets includes and prefabs nest.
constexpr int MostNesting = 8;

// "Maps/Map03/Level1" gives "Maps/Map03"; a name without a slash gives the empty string, which
// ends the climb in FileOf and PrefabOf.
std::string Parent(const std::string &path)
{
	std::size_t slash = path.rfind('/');
	return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

ContentSources::ContentSources(engine::ContentLoader &loader, const std::string &sceneFile)
	: loader(loader), sceneFile(sceneFile)
{
	const nlohmann::json *scene = Read(sceneFile);
	if(!scene || !scene->is_object())
		return;
	if(scene->contains("prefabs") && (*scene)["prefabs"].is_array())
		for(const auto &file : (*scene)["prefabs"])
			if(file.is_string())
				Prefab(file.get<std::string>(), 0);
	if(scene->contains("objects") && (*scene)["objects"].is_array())
		for(const auto &object : (*scene)["objects"])
			Object(object, "", sceneFile, 0);
}

std::string ContentSources::FileOf(std::string path) const
{
	for(; !path.empty(); path = Parent(path))
		if(auto found = files.find(path); found != files.end())
			return found->second;
	return sceneFile;
}

std::string ContentSources::PrefabOf(std::string path) const
{
	// inside turns true after the first step up, so a match on the path itself reads as the copy
	// and a match on an ancestor as something within it.
	for(bool inside = false; !path.empty(); path = Parent(path), inside = true)
		if(auto found = prefabs.find(path); found != prefabs.end())
			return std::string(inside ? "(in a copy of " : "(a copy of ") + found->second + ")";
	return std::string();
}

std::string ContentSources::FileOfPrefab(const std::string &name) const
{
	auto found = prefabFiles.find(name);
	return found == prefabFiles.end() ? sceneFile : found->second;
}

// The depth limit also ends a cycle of prefab files that list each other. Nested files are
// recorded before this one, so where two roots share a name the nested one keeps the entry.
void ContentSources::Prefab(const std::string &file, int depth)
{
	const nlohmann::json *document = Read(file);
	if(!document || depth > MostNesting || !document->is_object() || !document->contains("root"))
		return;
	if(document->contains("prefabs") && (*document)["prefabs"].is_array())
		for(const auto &nested : (*document)["prefabs"])
			if(nested.is_string())
				Prefab(nested.get<std::string>(), depth + 1);
	const auto &root = (*document)["root"];
	if(root.is_object() && root.contains("name") && root["name"].is_string())
		prefabFiles.emplace(root["name"].get<std::string>(), file);
}

// Only an include raises depth; children pass it on unchanged, so the limit bounds chains of files
// and not the height of the object tree.
void ContentSources::Object(const nlohmann::json &object, const std::string &parent, const std::string &file, int depth)
{
	if(!object.is_object() || depth > MostNesting)
		return;
	if(object.contains("include") && object["include"].is_string())
	{
		std::string included = object["include"].get<std::string>();
		const nlohmann::json *document = Read(included);
		if(document && document->is_object() && document->contains("root"))
			Object((*document)["root"], parent, included, depth + 1);
		// The included root stands in for this object under the same parent, so the other keys
		// beside "include" are not read.
		return;
	}
	// Without a name there is no path to record, so the object's children are left out with it.
	if(!object.contains("name") || !object["name"].is_string())
		return;
	std::string name = object["name"].get<std::string>();
	std::string path = parent.empty() ? name : parent + "/" + name;
	// The first of two namesakes is the one a path finds.
	files.emplace(path, file);
	if(object.contains("prefab") && object["prefab"].is_string())
		prefabs.emplace(path, object["prefab"].get<std::string>());
	if(object.contains("children") && object["children"].is_array())
		for(const auto &child : object["children"])
			Object(child, path, file, depth);
}

const nlohmann::json *ContentSources::Read(const std::string &file)
{
	try
	{
		return &loader.File(file);
	}
	catch(const engine::ContentError &)
	{
		return nullptr;
	}
}
