#pragma once
// Builds live objects from the JSON content: scenes and prefabs. Every field
// goes through the registry, so data can set exactly what a class registers;
// references are object paths, resolved once the whole file exists; button
// bindings are checked when read. A bad file fails with a ContentError that
// names the file, the object path, the component and the field.
//
// Paths inside a scene are absolute ("Canvas/Menu/Play") or a bare object
// name; inside a prefab they are relative to the prefab's root ("" is the
// root itself). "@name" is the prefab template of that name, "@name/a/b" an
// object inside it. File names are relative to the content folder and may
// not leave it, through ".." or through a link. Hostile files end in a
// ContentError too: prefabs that list themselves, objects nested past 64
// levels. The format is documented in docs/content.md.

#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace engine {

class ContentLoader {
public:
	/// root: the content folder every file name is relative to.
	explicit ContentLoader(std::filesystem::path root);

	const std::filesystem::path &Root() const { return root; }

	/// The template built from a prefab file (loaded once per world and
	/// kept, since templates outlive scene loads).
	GameObject &Prefab(World &world, const std::string &file);
	/// Builds a scene file's objects into the world. Call it inside a
	/// World::LoadScene builder so the scene wakes together.
	void BuildScene(World &world, const std::string &file);
	/// A builder for World::LoadScene that builds this scene file.
	World::SceneBuilder Scene(const std::string &file);

	/// Builds objects from JSON text, for tests and tools; label names the
	/// text in errors.
	void BuildSceneText(World &world, const std::string &text, const std::string &label);

	/// The parsed file (cached); ContentError when it cannot be read or
	/// parsed, or when its name leaves the content folder.
	const nlohmann::json &File(const std::string &file);
	/// The full path of a content file name; ContentError for a name that
	/// is absolute or climbs out of the folder.
	std::filesystem::path Resolve(const std::string &file) const;

private:
	class Build;

	void BuildDocument(World &world, const nlohmann::json &document, const std::string &label);
	void BuildChecked(World &world, const nlohmann::json &document, const std::string &label);

	std::filesystem::path root;
	std::map<std::string, nlohmann::json> files;
	std::map<std::string, Ref<GameObject>> prefabs;
	std::map<std::string, std::string> prefabNames;
	/// The prefab files being loaded, outermost first: a file met again on
	/// the way in lists itself through the others.
	std::vector<std::string> loading;
};

} // namespace engine
