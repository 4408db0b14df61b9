#include "engine/content/ContentLoader.h"

#include "engine/core/Log.h"

#include <fstream>
#include <set>
#include <sstream>

namespace engine {

namespace {

const std::set<std::string> objectKeys = {"include", "name", "tag", "layer", "active", "position", "rotation", "scale", "keep",
	"prefab", "components", "children", "overrides"};

std::string Quote(const std::string &text)
{
	return "\"" + text + "\"";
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

	void Resolve(const std::string &path, std::function<void(GameObject *)> assign) override
	{
		pending.push_back({path, std::move(assign), where, label});
	}

	[[noreturn]] void Fail(const std::string &message) const
	{
		throw ContentError(label + ": " + (where.empty() ? "" : where + ": ") + message);
	}

	GameObject &Object(const nlohmann::json &json, GameObject *parent, bool asTemplate, const std::string &parentPath)
	{
		if(!json.is_object())
			Fail("an object entry must be a JSON object");
		if(json.contains("include"))
			return Include(json, parent, asTemplate, parentPath);
		if(!json.contains("name") || !json["name"].is_string() || json["name"].get<std::string>().empty())
		{
			where = parentPath;
			Fail("every object needs a \"name\" text");
		}
		std::string name = json["name"].get<std::string>();
		std::string path = parentPath.empty() ? name : parentPath + "/" + name;
		where = path;
		for(const auto &[key, value] : json.items())
			if(!objectKeys.count(key))
				Fail("unknown key " + Quote(key));

		GameObject *object = nullptr;
		if(json.contains("prefab"))
		{
			if(!json["prefab"].is_string())
				Fail("\"prefab\" names a prefab template");
			GameObject *original = Template(json["prefab"].get<std::string>());
			object = &world.Instantiate(*original, original->LocalPosition(), parent);
			object->SetName(name);
		}
		else if(asTemplate)
			object = &world.CreateTemplate(name);
		else
			object = &world.CreateObject(name, parent);

		try
		{
			if(json.contains("tag"))
				object->SetTag(Read<std::string>(json["tag"], "tag"));
			if(json.contains("layer"))
				object->SetLayer(Read<int>(json["layer"], "layer"));
			if(json.contains("position"))
				object->SetLocalPosition(Read<Vec3>(json["position"], "position"));
			if(json.contains("rotation"))
				object->SetLocalRotation(Read<float>(json["rotation"], "rotation"));
			if(json.contains("scale"))
				object->SetLocalScale(Read<Vec3>(json["scale"], "scale"));
		}
		catch(const GameError &error)
		{
			Fail(error.what());
		}
		if(json.contains("components"))
		{
			if(!json["components"].is_array())
				Fail("\"components\" must be an array");
			for(const auto &entry : json["components"])
				Components(*object, entry, path);
		}
		if(json.contains("overrides"))
			Overrides(*object, json["overrides"], path);
		if(json.contains("children"))
		{
			if(!json["children"].is_array())
				Fail("\"children\" must be an array");
			for(const auto &child : json["children"])
				Object(child, object, false, path);
		}
		where = path;
		if(json.contains("active") && !Read<bool>(json["active"], "active"))
			object->SetActive(false);
		if(json.contains("keep") && Read<bool>(json["keep"], "keep"))
		{
			if(parent)
				Fail("only a root object can be kept across loads");
			keep.emplace_back(object);
		}
		return *object;
	}

	// {"include": "file.json"} builds that file's root here, as part of this
	// document: its paths are this document's paths.
	GameObject &Include(const nlohmann::json &json, GameObject *parent, bool asTemplate, const std::string &parentPath)
	{
		if(json.size() != 1 || !json["include"].is_string())
			Fail("an include entry is {\"include\": \"file.json\"} and nothing else");
		std::string file = json["include"].get<std::string>();
		if(++depth > 8)
			Fail("includes nest more than 8 deep (a file including itself?)");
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
			GameObject *target = relative.empty() ? &object : object.Find(relative);
			if(!target)
				Fail("override path " + Quote(relative) + " finds no object");
			for(const auto &component : entry["components"])
				Components(*target, component, path + "/" + relative);
		}
	}

	void Components(GameObject &object, const nlohmann::json &entry, const std::string &path)
	{
		where = path;
		if(!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
			Fail("a component entry needs a \"type\" text");
		std::string type = entry["type"].get<std::string>();
		const ClassInfo *info = Registry::Global().Find(type);
		if(!info)
			Fail("unknown component type " + Quote(type));
		where = path + ": " + type;
		// A prefab copy already carries its components; data then only sets
		// their fields.
		Component *component = object.TryGet(*info);
		if(!component)
		{
			if(!info->create)
				Fail("class " + type + " cannot be created from data");
			component = &object.AddComponent(*info);
		}
		for(const auto &[key, value] : entry.items())
		{
			if(key == "type")
				continue;
			where = path + ": " + type + "." + key;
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
			std::size_t slash = path.find('/');
			GameObject *prefab = Template(path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1));
			return slash == std::string::npos ? prefab : prefab->Find(path.substr(slash + 1));
		}
		if(base)
			return path.empty() ? base : base->Find(path);
		return world.Find(path);
	}

	void Finish()
	{
		// Resolving may queue more (a record inside a list), so by index.
		for(std::size_t i = 0; i < pending.size(); ++i)
		{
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
	std::vector<Pending> pending;
	std::vector<Ref<GameObject>> keep;
};

ContentLoader::ContentLoader(std::filesystem::path root) : root(std::move(root))
{
}

std::filesystem::path ContentLoader::Resolve(const std::string &file) const
{
	std::filesystem::path relative(file);
	if(file.empty() || relative.is_absolute() || relative.has_root_name())
		throw ContentError(Quote(file) + ": content file names are relative to the content folder");
	for(const auto &part : relative)
		if(part == "..")
			throw ContentError(Quote(file) + ": a content file name may not leave the content folder");
	return root / relative;
}

const nlohmann::json &ContentLoader::File(const std::string &file)
{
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
	return files.emplace(file, std::move(parsed)).first->second;
}

GameObject &ContentLoader::Prefab(World &world, const std::string &file)
{
	if(GameObject *loaded = prefabs[file].Get(); loaded && &loaded->GetWorld() == &world)
		return *loaded;
	const nlohmann::json &document = File(file);
	Build build(*this, world, file, nullptr);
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
			Prefab(world, nested.get<std::string>());
		}
	}
	GameObject &root = build.Object(document["root"], nullptr, true, "");
	build.SetBase(&root);
	build.Finish();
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
	nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
	if(parsed.is_discarded())
		throw ContentError(label + ": not valid JSON");
	BuildDocument(world, parsed, label);
}

World::SceneBuilder ContentLoader::Scene(const std::string &file)
{
	return [this, file](World &world) { BuildScene(world, file); };
}

} // namespace engine
