/*
 * Turns a world into one JSON object by walking its roots depth first, each object ahead of its
 * children. Values come from the write function of every registered field, so state a class does
 * not register stays out of the dump.
 */
#include "engine/content/StateDump.h"

#include "engine/core/Registry.h"

namespace engine {

namespace {

void DumpObject(const GameObject &object, nlohmann::json &out)
{
	Vec3 position = object.Position();
	nlohmann::json entry = {{"path", object.Path()}, {"active", object.ActiveSelf()},
		{"activeInHierarchy", object.ActiveInHierarchy()}, {"tag", object.Tag()}, {"layer", object.Layer()},
		{"position", {position.x, position.y, position.z}}};
	nlohmann::json components = nlohmann::json::array();
	for(const auto &component : object.Components())
	{
		const ClassInfo &info = component->Info();
		nlohmann::json fields = nlohmann::json::object();
		for(const FieldInfo &field : info.fields)
			fields[field.name] = field.write(*component);
		components.push_back({{"type", info.name}, {"enabled", component->Enabled()}, {"fields", std::move(fields)}});
	}
	entry["components"] = std::move(components);
	out.push_back(std::move(entry));
	// Children are appended to the same flat array, not nested in the parent's entry; the path
	// alone shows where they belong.
	for(const auto &child : object.Children())
		DumpObject(*child, out);
}

} // namespace

nlohmann::json DumpWorld(const World &world)
{
	nlohmann::json objects = nlohmann::json::array();
	for(const auto &root : world.Roots())
		DumpObject(*root, objects);
	const Time &time = world.GetTime();
	return {{"frame", time.frameCount}, {"time", time.time}, {"unscaledTime", time.unscaledTime},
		{"objects", std::move(objects)}};
}

} // namespace engine
