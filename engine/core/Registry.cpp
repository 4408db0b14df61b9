/*
 * Holds class descriptions by name and lets a method be called by name with checked arguments.
 * Entry returns the description under a name, blank if it has just been created. Lookups give null
 * on a miss, except RequireMethod, which throws. MethodInfo::Invoke then checks the count and
 * kinds before the stored function runs.
 */
#include "engine/core/Registry.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Float is the one kind that accepts a second type. An empty (monostate) value matches no kind,
// but a Ref whose target is gone still passes as Object.
bool Matches(ArgKind kind, const Value &value)
{
	switch(kind)
	{
		case ArgKind::Bool: return std::holds_alternative<bool>(value);
		case ArgKind::Int: return std::holds_alternative<int>(value);
		// An integer literal in data is a fine float.
		case ArgKind::Float: return std::holds_alternative<float>(value) || std::holds_alternative<int>(value);
		case ArgKind::String: return std::holds_alternative<std::string>(value);
		case ArgKind::Object: return std::holds_alternative<Ref<GameObject>>(value);
	}
	return false;
}

} // namespace

const char *ArgKindName(ArgKind kind)
{
	switch(kind)
	{
		case ArgKind::Bool: return "bool";
		case ArgKind::Int: return "int";
		case ArgKind::Float: return "float";
		case ArgKind::String: return "string";
		case ArgKind::Object: return "object";
	}
	return "?";
}

void MethodInfo::Invoke(Component &target, std::span<const Value> values) const
{
	Require(values.size() == args.size(), "method " + name + " takes " + std::to_string(args.size())
			+ " argument(s), got " + std::to_string(values.size()));
	for(std::size_t i = 0; i < args.size(); ++i)
		Require(Matches(args[i], values[i]), "method " + name + " argument " + std::to_string(i + 1)
				+ " must be " + ArgKindName(args[i]));
	// Reached only once all values fit, so a mismatch never runs the method. Values are passed on
	// unconverted: a Float argument may still hold the int 3 here.
	call(target, values);
}

const FieldInfo *ClassInfo::FindField(std::string_view fieldName) const
{
	for(const FieldInfo &field : fields)
		if(field.name == fieldName)
			return &field;
	return nullptr;
}

const MethodInfo *ClassInfo::FindMethod(std::string_view methodName) const
{
	for(const MethodInfo &method : methods)
		if(method.name == methodName)
			return &method;
	return nullptr;
}

const MethodInfo &ClassInfo::RequireMethod(std::string_view methodName) const
{
	const MethodInfo *method = FindMethod(methodName);
	if(!method)
		throw GameError("class " + name + " has no method named \"" + std::string(methodName) + "\"");
	return *method;
}

Registry &Registry::Global()
{
	static Registry registry;
	return registry;
}

const ClassInfo *Registry::Find(std::string_view name) const
{
	auto it = classes.find(name);
	return it == classes.end() ? nullptr : it->second.get();
}

ClassInfo &Registry::Entry(const std::string &name, bool &created)
{
	auto it = classes.find(name);
	created = it == classes.end();
	// Each description is allocated on its own, so references already handed out stay valid as
	// more classes are added.
	if(created)
		it = classes.emplace(name, std::make_unique<ClassInfo>()).first;
	return *it->second;
}

std::vector<const ClassInfo *> Registry::All() const
{
	// The map is sorted by name, so the order does not depend on registration.
	std::vector<const ClassInfo *> all;
	for(const auto &entry : classes)
		all.push_back(entry.second.get());
	return all;
}

} // namespace engine
