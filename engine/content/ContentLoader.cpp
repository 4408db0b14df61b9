/*
 * Turns JSON documents into live objects in two passes. BuildScene and Prefab get the parsed
 * document from File, and a Build walks it: Object creates each object with its components and
 * recurses into the children, while references are only queued. Finish then resolves the queue, so
 * it must run after the last Object call, and hands kept objects to the world. The caches of files
 * and prefabs outlast a single load; the label, the position and the queue belong to one Build.
 */
#include "engine/content/ContentLoader.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

namespace engine {

namespace {

// The keys of one object entry, found in a single pass over it: a scene
// reload reads every entry of the game scene again, and a look-up per key
// would search the entry a dozen times.
struct ObjectKeys {
	using Json = nlohmann::json;
	// Null means the entry lacks the key; a key holding JSON null still gives a pointer. All of
	// them point into the parsed document, which must outlive this struct.
	const Json *include = nullptr, *name = nullptr, *tag = nullptr, *layer = nullptr, *active = nullptr,
		*position = nullptr, *rotation = nullptr, *scale = nullptr, *keep = nullptr, *prefab = nullptr,
		*components = nullptr, *children = nullptr, *overrides = nullptr;
	/// The first key (in the entry's order) that is none of these.
	const std::string *unknown = nullptr;

	explicit ObjectKeys(const Json &json)
	{
		// A new key needs both a member above and a row here, or entries using it fail as having
		// an unknown key.
		static const std::pair<std::string_view, const Json *ObjectKeys::*> known[] = {{"include", &ObjectKeys::include},
			{"name", &ObjectKeys::name}, {"tag", &ObjectKeys::tag}, {"layer", &ObjectKeys::layer},
			{"active", &ObjectKeys::active}, {"position", &ObjectKeys::position}, {"rotation", &ObjectKeys::rotation},
			{"scale", &ObjectKeys::scale}, {"keep", &ObjectKeys::keep}, {"prefab", &ObjectKeys::prefab},
			{"components", &ObjectKeys::components}, {"children", &ObjectKeys::children},
			{"overrides", &ObjectKeys::overrides}};
		for(auto it = json.begin(); it != json.end(); ++it)
		{
			const std::string &key = it.key();
			auto found = std::find_if(std::begin(known), std::end(known), [&](const auto &entry) { return entry.first == key; });
			if(found != std::end(known))
				this->*(found->second) = &it.value();
			else if(!unknown)
				unknown = &key;
		}
	}
};

// Deeper than any scene needs; the builder and every walk over the objects
// recurse once per level, so a hostile file must not choose the depth.
constexpr int MostObjectNesting = 64;
// Limits two separate chains: includes open at once within one Build, and prefab files loading
// through each other's lists.
constexpr int MostFileNesting = 8;

std::string Quote(const std::string &text)
{
	return "\"" + text + "\"";
}

// "parent/child" in one allocation; every object of a load has a path.
std::string Join(const std::string &parent, const std::string &child)
{
	std::string path;
	path.reserve(parent.size() + 1 + child.size());
	path.append(parent).append("/").append(child);
	return path;
}

} // namespace

// The state of building one document: where the reader is, for errors, and
// the references to resolve once every object exists.
class ContentLoader::Build : public LoadContext {
public:
	Build(ContentLoader &loader, World &world, std::string label, GameObject *base)
		: loader(loader), world(world), label(std::move(label)), base(base)
	{
	}

	// Stores the current position and label with the request, so that a failure in Finish names
	// the place where the reference was written, not where reading ended.
	void Resolve(const std::string &path, std::function<void(GameObject *)> assign) override
	{
		pending.push_back({path, std::move(assign), where, label});
	}

	// Uses label and where as they stand, so where must be set before a check that can fail. With
	// label "a.json" and where "Menu/Play" the text reads "a.json: Menu/Play: message".
	[[noreturn]] void Fail(const std::string &message) const
	{
		throw ContentError(label + ": " + (where.empty() ? "" : where + ": ") + message);
	}

	GameObject &Object(const nlohmann::json &json, GameObject *parent, bool asTemplate, const std::string &parentPath)
	{
		if(!json.is_object())
			Fail("an object entry must be a JSON object");
		const ObjectKeys keys(json);
		if(keys.include)
			return Include(json, parent, asTemplate, parentPath);
		if(!keys.name || !keys.name->is_string() || keys.name->get_ref<const std::string &>().empty())
		{
			where = parentPath;
			Fail("every object needs a \"name\" text");
		}
		const std::string &name = keys.name->get_ref<const std::string &>();
		std::string path = parentPath.empty() ? name : Join(parentPath, name);
		where = path;
		if(keys.unknown)
			Fail("unknown key " + Quote(*keys.unknown));
		// A root object sees nesting 0, so 64 levels pass and the 65th fails. The error then names
		// just the root: a parent path "A/B/C" is cut to "A".
		if(nesting >= MostObjectNesting)
		{
			where = parentPath.substr(0, parentPath.find('/'));
			Fail("objects nest more than " + std::to_string(MostObjectNesting) + " deep");
		}

		GameObject *object = nullptr;
		if(keys.prefab)
		{
			if(!keys.prefab->is_string())
				Fail("\"prefab\" names a prefab template");
			// Templates hold no copies, so no prefab can end up inside itself.
			if(asTemplate || (parent && parent->IsTemplate()))
				Fail("a prefab cannot hold a copy of a prefab (" + Quote(keys.prefab->get_ref<const std::string &>()) + ")");
			GameObject *original = Template(keys.prefab->get_ref<const std::string &>());
			// The copy starts at the template's local position, which a "position" key below
			// replaces. Its name comes from the entry, since paths in this document are built from
			// that name.
			object = &world.Instantiate(*original, original->LocalPosition(), parent);
			object->SetName(name);
		}
		else if(asTemplate)
			object = &world.CreateTemplate(name);
		else
			object = &world.CreateObject(name, parent);

		try
		{
			if(keys.tag)
				object->SetTag(Read<std::string>(*keys.tag, "tag"));
			if(keys.layer)
				object->SetLayer(Read<int>(*keys.layer, "layer"));
			if(keys.position)
				object->SetLocalPosition(Read<Vec3>(*keys.position, "position"));
			if(keys.rotation)
				object->SetLocalRotation(Read<float>(*keys.rotation, "rotation"));
			if(keys.scale)
				object->SetLocalScale(Read<Vec3>(*keys.scale, "scale"));
		}
		catch(const GameError &error)
		{
			Fail(error.what());
		}
		if(keys.components)
		{
			if(!keys.components->is_array())
				Fail("\"components\" must be an array");
			for(const auto &entry : *keys.components)
				Components(*object, entry, path);
		}
		if(keys.overrides)
			Overrides(*object, *keys.overrides, path);
		if(keys.children)
		{
			if(!keys.children->is_array())
				Fail("\"children\" must be an array");
			++nesting;
			// Children are passed asTemplate as false even inside a prefab; the ban on nested
			// copies then rests on parent->IsTemplate().
			for(const auto &child : *keys.children)
				Object(child, object, false, path);
			--nesting;
		}
		where = path;
		// Only false has an effect: this key can switch an object off, never on.
		if(keys.active && !Read<bool>(*keys.active, "active"))
			object->SetActive(false);
		if(keys.keep && Read<bool>(*keys.keep, "keep"))
		{
			if(parent)
				Fail("only a root object can be kept across loads");
			// Finish passes these to the world after every reference has resolved, so a load that
			// fails earlier marks none of them as kept.
			keep.emplace_back(object);
		}
		return *object;
	}

	// {"include": "file.json"} builds that file's root here, as part of this
	// document: its paths are this document's paths.
	GameObject &Include(const nlohmann::json &json, GameObject *parent, bool asTemplate, const std::string &parentPath)
	{
		// The size test also refuses keys that are valid elsewhere, such as "name" beside
		// "include"; they belong in the included root.
		if(json.size() != 1 || !json["include"].is_string())
			Fail("an include entry is {\"include\": \"file.json\"} and nothing else");
		std::string file = json["include"].get<std::string>();
		// Counts includes still open, not includes in total: a file that includes itself stops at
		// the ninth level, while many includes side by side pass.
		if(++depth > MostFileNesting)
			Fail("includes nest more than " + std::to_string(MostFileNesting) + " deep (a file including itself?)");
		const nlohmann::json *document = nullptr;
		try
		{
			document = &loader.File(file);
		}
		catch(const ContentError &error)
		{
			Fail(error.what());
		}
		if(!document->is_object() || !document->contains("root"))
			Fail(file + ": an included file holds {\"root\": object}");
		std::string outer = label;
		// Errors inside the included root name its own file, while object paths and nesting carry
		// on from the including document. Queued references copy the label, so restoring it
		// afterwards does not affect them.
		label = file;
		GameObject &object = Object((*document)["root"], parent, asTemplate, parentPath);
		label = outer;
		--depth;
		return object;
	}

	// Overrides reach components of a prefab copy's descendants by path.
	void Overrides(GameObject &object, const nlohmann::json &json, const std::string &path)
	{
		if(!json.is_array())
			Fail("\"overrides\" must be an array of {\"path\", \"components\"}");
		for(const auto &entry : json)
		{
			where = path;
			if(!entry.is_object() || !entry.contains("path") || !entry["path"].is_string() || !entry.contains("components"))
				Fail("an override needs a \"path\" text and \"components\"");
			std::string relative = entry["path"].get<std::string>();
			// An empty path means the object itself. The search runs before this entry's
			// "children" are built, so an override reaches what the prefab copy brought along, not
			// objects added beside it.
			GameObject *target = relative.empty() ? &object : object.Find(relative);
			if(!target)
				Fail("override path " + Quote(relative) + " finds no object");
			for(const auto &component : entry["components"])
				Components(*target, component, Join(path, relative));
		}
	}

	void Components(GameObject &object, const nlohmann::json &entry, const std::string &path)
	{
		where = path;
		// An entry that is not an object yields end(), so the one test below covers both a wrong
		// shape and a missing type.
		const auto typeEntry = entry.is_object() ? entry.find("type") : entry.end();
		if(typeEntry == entry.end() || !typeEntry->is_string())
			Fail("a component entry needs a \"type\" text");
		const std::string &type = typeEntry->get_ref<const std::string &>();
		const ClassInfo *info = Registry::Global().Find(type);
		if(!info)
			Fail("unknown component type " + Quote(type));
		// Built in place, reusing the text's room: this runs for every field
		// of every object of a scene load.
		where.assign(path).append(": ").append(type);
		// A prefab copy already carries its components; data then only sets
		// their fields.
		Component *component = object.TryGet(*info);
		// Because an existing component is reused, a second entry of the same type on one object
		// sets the same component again, and later values win.
		if(!component)
		{
			// A class without a create function can still have its fields set here when the object
			// already carries it.
			if(!info->create)
				Fail("class " + type + " cannot be created from data");
			component = &object.AddComponent(*info);
		}
		// nlohmann::json keeps object keys sorted, so fields are applied in alphabetical order,
		// not as written in the file. A field's reader cannot count on another field having been
		// set because it stands earlier in the text.
		for(const auto &[key, value] : entry.items())
		{
			if(key == "type")
				continue;
			where.assign(path).append(": ").append(type).append(".").append(key);
			if(key == "enabled")
			{
				component->SetEnabled(Read<bool>(value, "enabled"));
				continue;
			}
			const FieldInfo *field = info->FindField(key);
			if(!field)
				Fail("class " + type + " has no field " + Quote(key));
			try
			{
				// The Build passes itself as the load context, which lets a field such as a
				// binding queue its object paths for Finish.
				field->read(*component, value, *this);
			}
			catch(const ContentError &error)
			{
				Fail(error.what());
			}
		}
	}

	GameObject *Template(const std::string &name)
	{
		auto it = loader.prefabNames.find(name);
		GameObject *found = nullptr;
		if(it != loader.prefabNames.end())
			found = loader.prefabs[it->second].Get();
		// Falls back to the world's own templates when this loader has no live prefab of that
		// name. The loop does not stop at a match, so the last template with the name is taken.
		if(!found)
			for(const auto &candidate : world.Templates())
				if(candidate->Name() == name)
					found = candidate.get();
		if(!found)
			Fail("no prefab template named " + Quote(name) + " (list its file under \"prefabs\")");
		return found;
	}

	GameObject *Lookup(const std::string &path)
	{
		if(!path.empty() && path[0] == '@')
		{
			// For "@gun/barrel/tip" the slash is at index 4: substr(1, 3) gives the template
			// "gun", and "barrel/tip" is searched inside it. Without a slash the template's root
			// is the answer.
			std::size_t slash = path.find('/');
			GameObject *prefab = Template(path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1));
			return slash == std::string::npos ? prefab : prefab->Find(path.substr(slash + 1));
		}
		// A base is set for prefabs only, which makes their paths relative to the root; scene
		// paths go to the world.
		if(base)
			return path.empty() ? base : base->Find(path);
		return world.Find(path);
	}

	void Finish()
	{
		// Resolving may queue more (a record inside a list), so by index.
		for(std::size_t i = 0; i < pending.size(); ++i)
		{
			// Copied, not referenced: assign may queue further requests, and growing the vector
			// would move the element while it is in use.
			Pending item = pending[i];
			where = item.where;
			label = item.label;
			GameObject *target = Lookup(item.path);
			if(!target)
				Fail("no object at path " + Quote(item.path));
			try
			{
				item.assign(target);
			}
			catch(const ContentError &error)
			{
				Fail(error.what());
			}
		}
		pending.clear();
		for(const Ref<GameObject> &object : keep)
			if(object)
				world.KeepAcrossLoads(*object);
	}

	template <class T>
	T Read(const nlohmann::json &json, const char *what)
	{
		T value{};
		try
		{
			FieldTraits<T>::Read(value, json, *this);
		}
		catch(const ContentError &error)
		{
			Fail(std::string(what) + ": " + error.what());
		}
		return value;
	}

	// Called between building a prefab's root and Finish, since the root does not exist when the
	// Build is constructed.
	void SetBase(GameObject *object) { base = object; }

private:
	struct Pending {
		std::string path;
		std::function<void(GameObject *)> assign;
		std::string where;
		std::string label;
	};

	ContentLoader &loader;
	World &world;
	std::string label;
	GameObject *base;
	std::string where;
	int depth = 0;
	int nesting = 0;
	std::vector<Pending> pending;
	std::vector<Ref<GameObject>> keep;
};

ContentLoader::ContentLoader(std::filesystem::path root) : root(std::move(root))
{
}

std::filesystem::path ContentLoader::Resolve(const std::string &file) const
{
	std::filesystem::path relative(file);
	// The root name is tested separately because a Windows name such as "C:a.json" has a drive yet
	// is not absolute.
	if(file.empty() || relative.is_absolute() || relative.has_root_name())
		throw ContentError(Quote(file) + ": content file names are relative to the content folder");
	for(const auto &part : relative)
		if(part == "..")
			throw ContentError(Quote(file) + ": a content file name may not leave the content folder");
	// A link inside the folder may lead out of it; where the name really
	// ends up is what counts.
	std::filesystem::path full = root / relative;
	std::error_code failed;
	// weakly_canonical accepts a path whose end does not exist, so a missing file passes here and
	// gets its own error in File.
	std::filesystem::path real = std::filesystem::weakly_canonical(full, failed);
	std::filesystem::path folder = failed ? std::filesystem::path() : std::filesystem::weakly_canonical(root, failed);
	if(failed)
		throw ContentError(Quote(file) + ": cannot be resolved (" + failed.message() + ")");
	// A root given as "content/" ends in an empty path element, which would match no element of
	// the real path and refuse every file. The first condition leaves a bare "/" as it is.
	if(folder.has_relative_path() && folder.filename().empty())
		folder = folder.parent_path();
	// Compares whole path elements. For the folder "/data/content", the path
	// "/data/content2/a.json" differs at the last folder element and is refused, where a
	// comparison of plain text prefixes would let it pass.
	if(std::mismatch(folder.begin(), folder.end(), real.begin(), real.end()).first != folder.end())
		throw ContentError(Quote(file) + ": leads outside the content folder (through a link, to " + real.string() + ")");
	return full;
}

const nlohmann::json &ContentLoader::File(const std::string &file)
{
	// A file is read once in the loader's life, so later changes on disk go unseen. Failures are
	// not cached and are tried again on the next call.
	auto cached = files.find(file);
	if(cached != files.end())
		return cached->second;
	std::filesystem::path path = Resolve(file);
	std::ifstream in(path, std::ios::binary);
	if(!in)
		throw ContentError(file + ": cannot be read (" + path.string() + ")");
	std::stringstream text;
	text << in.rdbuf();
	nlohmann::json parsed;
	try
	{
		parsed = nlohmann::json::parse(text.str());
	}
	catch(const nlohmann::json::parse_error &error)
	{
		throw ContentError(file + ": not valid JSON: " + error.what());
	}
	// Nodes of a std::map do not move, so references handed out earlier stay valid while nested
	// includes and prefabs add more files.
	return files.emplace(file, std::move(parsed)).first->second;
}

GameObject &ContentLoader::Prefab(World &world, const std::string &file)
{
	// The cached template counts only if it is still alive and belongs to this world. Another
	// world builds its own, which then takes over the entry.
	if(GameObject *loaded = prefabs[file].Get(); loaded && &loaded->GetWorld() == &world)
		return *loaded;
	const nlohmann::json &document = File(file);
	Build build(*this, world, file, nullptr);
	// Prefabs listed by the one being loaded; a file already on the way
	// here would list itself through them, for ever.
	if(auto found = std::find(loading.begin(), loading.end(), file); found != loading.end())
	{
		if(found + 1 == loading.end())
			build.Fail("the prefab lists itself under \"prefabs\"");
		// Lists the chain from the first meeting with the file: with A, B and C loading and B
		// asked for again, the text is "B -> C -> B".
		std::string cycle;
		for(auto it = found; it != loading.end(); ++it)
			cycle += *it + " -> ";
		build.Fail("prefabs list each other in a cycle: " + cycle + file);
	}
	if(static_cast<int>(loading.size()) >= MostFileNesting)
		build.Fail("prefab lists nest more than " + std::to_string(MostFileNesting) + " deep");
	loading.push_back(file);
	// Removes the file on every way out, exceptions included. Otherwise a failed load would leave
	// its name behind, and the next attempt would be reported as a cycle.
	struct Loading {
		std::vector<std::string> &files;
		~Loading() { files.pop_back(); }
	} guard{loading};

	if(!document.is_object() || !document.contains("root"))
		build.Fail("a prefab file holds {\"root\": object}");
	if(document.contains("prefabs"))
	{
		if(!document["prefabs"].is_array())
			build.Fail("\"prefabs\" must be an array of file names");
		for(const auto &nested : document["prefabs"])
		{
			if(!nested.is_string())
				build.Fail("\"prefabs\" must be an array of file names");
			// Listed prefabs load ahead of the root so that its "@name" references find their
			// templates in Finish.
			Prefab(world, nested.get<std::string>());
		}
	}
	GameObject &root = build.Object(document["root"], nullptr, true, "");
	build.SetBase(&root);
	build.Finish();
	// Entered only after Finish has succeeded, so a prefab whose references failed is not handed
	// out from the cache. When two files have roots of the same name, the one loaded later answers
	// to it.
	prefabs[file] = &root;
	prefabNames[root.Name()] = file;
	return root;
}

void ContentLoader::BuildDocument(World &world, const nlohmann::json &document, const std::string &label)
{
	try
	{
		BuildChecked(world, document, label);
	}
	catch(const nlohmann::json::exception &error)
	{
		// A value of an unexpected JSON type that no check above caught.
		throw ContentError(label + ": " + error.what());
	}
}

void ContentLoader::BuildChecked(World &world, const nlohmann::json &document, const std::string &label)
{
	Build build(*this, world, label, nullptr);
	if(!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
		build.Fail("a scene file holds {\"prefabs\": [files], \"objects\": [objects]}");
	// Prefabs come before the objects because an entry with a "prefab" key looks up its template
	// at once, not in Finish.
	if(document.contains("prefabs"))
	{
		if(!document["prefabs"].is_array())
			build.Fail("\"prefabs\" must be an array of file names");
		for(const auto &file : document["prefabs"])
		{
			if(!file.is_string())
				build.Fail("\"prefabs\" must be an array of file names");
			Prefab(world, file.get<std::string>());
		}
	}
	// All roots are built before Finish, so a reference may point to an object further down the
	// file.
	for(const auto &object : document["objects"])
		build.Object(object, nullptr, false, "");
	build.Finish();
}

void ContentLoader::BuildScene(World &world, const std::string &file)
{
	BuildDocument(world, File(file), file);
}

void ContentLoader::BuildSceneText(World &world, const std::string &text, const std::string &label)
{
	// With exceptions turned off, the parser marks bad input as discarded instead of throwing.
	nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
	if(parsed.is_discarded())
		throw ContentError(label + ": not valid JSON");
	BuildDocument(world, parsed, label);
}

World::SceneBuilder ContentLoader::Scene(const std::string &file)
{
	// The builder holds a pointer to this loader, which must therefore outlive it. The file is
	// read when the world runs the builder, not here.
	return [this, file](World &world) { BuildScene(world, file); };
}

} // namespace engine
