#pragma once
// Which content file wrote each object of a loaded scene, so a problem found
// in the live objects can name the file to edit. The world does not remember
// where its objects came from; this walks the scene's JSON the way the
// loader builds it (includes followed, paths made of names) and records, per
// object path, the file and the prefab the object was copied from.

#include "engine/content/ContentLoader.h"

#include <map>
#include <string>

class ContentSources {
public:
	/// Reads the scene file and everything it includes, through the
	/// loader's cache. Files that cannot be read are skipped: the load
	/// reports them.
	ContentSources(engine::ContentLoader &loader, const std::string &sceneFile);

	/// The file an object path came from: that of its nearest recorded
	/// ancestor, which for an object inside a prefab copy is the file that
	/// placed the copy.
	std::string FileOf(std::string path) const;
	/// "(a copy of P)" for an object made from prefab P, "(in a copy of P)"
	/// for one inside such a copy, else empty.
	std::string PrefabOf(std::string path) const;
	/// The file of the prefab whose root has this name.
	std::string FileOfPrefab(const std::string &name) const;

private:
	void Prefab(const std::string &file, int depth);
	void Object(const nlohmann::json &object, const std::string &parent, const std::string &file, int depth);
	const nlohmann::json *Read(const std::string &file);

	engine::ContentLoader &loader;
	std::string sceneFile;
	std::map<std::string, std::string> files;
	std::map<std::string, std::string> prefabs;
	std::map<std::string, std::string> prefabFiles;
};
