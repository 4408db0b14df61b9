/*
 * Calls a component's registered method by name, and converts such a binding to and from JSON.
 * Read checks the class, method and argument types at once but queues the target and object
 * arguments with the load context, since those objects may not exist yet. That queue must have run
 * before Invoke, which looks up the class, component and method again on each call.
 */
#include "engine/core/Binding.h"

namespace engine {

namespace {

Value ReadArg(const nlohmann::json &json, ArgKind kind)
{
	switch(kind)
	{
		case ArgKind::Bool:
			if(json.is_boolean())
				return json.get<bool>();
			break;
		case ArgKind::Int:
			if(json.is_number_integer())
				return json.get<int>();
			break;
		case ArgKind::Float:
			if(json.is_number())
				return json.get<float>();
			break;
		case ArgKind::String:
			if(json.is_string())
				return json.get<std::string>();
			break;
		case ArgKind::Object:
			// Resolved by the caller through the load context.
			if(json.is_string())
				return Ref<GameObject>();
			break;
	}
	// Reached by each kind whose JSON type does not match, as when a number is given for a Bool.
	throw ContentError(std::string("expected ") + ArgKindName(kind) + ", got " + json.dump());
}

// Object arguments are written as paths, and an empty reference as null.
nlohmann::json WriteArg(const Value &value)
{
	return std::visit([](const auto &v) -> nlohmann::json {
		using V = std::decay_t<decltype(v)>;
		if constexpr(std::is_same_v<V, std::monostate>)
			return nullptr;
		else if constexpr(std::is_same_v<V, Ref<GameObject>>)
			return v ? nlohmann::json(v->Path()) : nlohmann::json(nullptr);
		else
			return v;
	}, value);
}

} // namespace

void Binding::Invoke() const
{
	// The target can be destroyed after loading, so it is fetched and tested on every call.
	GameObject *object = target.Get();
	Require(object != nullptr, "binding to " + component + "." + method + ": the target object is gone");
	const ClassInfo *info = Registry::Global().Find(component);
	Require(info != nullptr, "binding names an unknown class " + component);
	Component *found = object->TryGet(*info);
	Require(found != nullptr, "binding: \"" + object->Path() + "\" has no " + component);
	info->RequireMethod(method).Invoke(*found, args);
}

void FieldTraits<Binding>::Read(Binding &value, const nlohmann::json &json, LoadContext &context)
{
	if(!json.is_object() || !json.contains("target") || !json.contains("component") || !json.contains("method"))
		throw ContentError("a binding needs \"target\", \"component\" and \"method\", got " + json.dump().substr(0, 120));
	if(!json["component"].is_string() || !json["method"].is_string() || !json["target"].is_string())
		throw ContentError("a binding's target, component and method are texts");
	value.component = json["component"].get<std::string>();
	value.method = json["method"].get<std::string>();
	const ClassInfo *info = Registry::Global().Find(value.component);
	if(!info)
		throw ContentError("unknown class \"" + value.component + "\"");
	const MethodInfo *method = info->FindMethod(value.method);
	if(!method)
		throw ContentError("class " + value.component + " has no method named \"" + value.method + "\"");
	// Without an "args" key the list is empty, so methods that take no arguments may leave it out.
	// Otherwise the count must match exactly.
	nlohmann::json args = json.value("args", nlohmann::json::array());
	if(!args.is_array() || args.size() != method->args.size())
		throw ContentError(value.component + "." + value.method + " takes " + std::to_string(method->args.size())
			+ " argument(s)");
	value.args.clear();
	for(std::size_t i = 0; i < args.size(); ++i)
		value.args.push_back(ReadArg(args[i], method->args[i]));
	value.args.shrink_to_fit();
	// Object arguments and the target resolve once the whole file exists;
	// the vector is not resized after this, so element addresses hold.
	for(std::size_t i = 0; i < args.size(); ++i)
		if(method->args[i] == ArgKind::Object)
		{
			Value *slot = &value.args[i];
			// ReadArg has already accepted this argument as a string, so get cannot fail here.
			context.Resolve(args[i].get<std::string>(), [slot](GameObject *object) { *slot = Ref<GameObject>(object); });
		}
	FieldTraits<Ref<GameObject>>::Read(value.target, json["target"], context);
	std::string targetPath = json["target"].get<std::string>();
	std::string componentName = value.component;
	// A second request for the target's path, this time to check for the component. It has to wait
	// because components are added while the file is still being read; a ContentError thrown here
	// surfaces when the context runs the request.
	context.Resolve(targetPath, [info, componentName](GameObject *object) {
		if(object && !object->TryGet(*info))
			throw ContentError("binding target \"" + object->Path() + "\" has no " + componentName);
	});
}

nlohmann::json FieldTraits<Binding>::Write(const Binding &value)
{
	nlohmann::json args = nlohmann::json::array();
	for(const Value &arg : value.args)
		args.push_back(WriteArg(arg));
	return {{"target", FieldTraits<Ref<GameObject>>::Write(value.target)}, {"component", value.component},
		{"method", value.method}, {"args", args}};
}

void FieldTraits<Binding>::Remap(Binding &value, const RefRemap &map)
{
	FieldTraits<Ref<GameObject>>::Remap(value.target, map);
	// Only object arguments hold references; numbers, flags and texts stay as they are. Each slot
	// id is replaced by the one the map gives for it.
	for(Value &arg : value.args)
		if(auto *ref = std::get_if<Ref<GameObject>>(&arg))
			*ref = Ref<GameObject>::FromSlot(map(ref->SlotId()));
}

} // namespace engine
