#pragma once
// The reflection registry. Every component class describes itself once, in a
// static Describe function: its name, its execution order, the fields the
// content may set and the dump shows, and the methods that may be reached by
// name (delayed calls, button bindings, animation events, native messages).
// Only what a class registers can be reached from data; anything else is an
// error that names the class and the name.

#include "engine/core/Handle.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// One argument of a call by name.
using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>>;

/// The kind of argument a registered method takes.
enum class ArgKind { Bool, Int, Float, String, Object };

const char *ArgKindName(ArgKind kind);

/// What loading a field from data needs from the loader: deferred resolution
/// of object paths, once every object of the file exists.
class LoadContext {
public:
	virtual ~LoadContext() = default;
	/// Calls assign with the object at path (null when there is none, which
	/// the loader reports) after the whole file has been built.
	virtual void Resolve(const std::string &path, std::function<void(GameObject *)> assign) = 0;
};

/// Maps the slot of an object or component inside an original tree to its
/// copy; anything outside the tree maps to itself.
using RefRemap = std::function<Slots::Id(Slots::Id)>;

/// Thrown by field readers for a value of the wrong shape. The loader adds
/// the file, the object path and the field name.
class ContentError : public std::runtime_error {
public:
	using std::runtime_error::runtime_error;
};

struct FieldInfo {
	std::string name;
	std::function<void(Component &, const nlohmann::json &, LoadContext &)> read;
	std::function<nlohmann::json(const Component &)> write;
	/// Empty for fields that hold no reference.
	std::function<void(Component &, const RefRemap &)> remap;
};

struct MethodInfo {
	std::string name;
	std::vector<ArgKind> args;
	/// May be reached by a message from the native layer.
	bool receiver = false;
	std::function<void(Component &, std::span<const Value>)> call;

	/// Calls the method; GameError when the arguments do not match.
	void Invoke(Component &target, std::span<const Value> values) const;
};

struct ClassInfo {
	std::string name;
	/// Lower runs first within a phase; equal orders run in creation order.
	int order = 0;
	std::function<std::unique_ptr<Component>()> create;
	std::function<std::unique_ptr<Component>(const Component &)> clone;
	std::vector<FieldInfo> fields;
	std::vector<MethodInfo> methods;
	/// Components of this class attached to objects so far, in any world:
	/// a list of one class's components kept elsewhere is stale once it moves.
	mutable std::uint64_t attached = 0;

	const FieldInfo *FindField(std::string_view fieldName) const;
	const MethodInfo *FindMethod(std::string_view methodName) const;
	/// The method, or GameError naming the class and the method.
	const MethodInfo &RequireMethod(std::string_view methodName) const;
};

class Registry {
public:
	/// The registry every world and loader uses.
	static Registry &Global();

	/// The class of that name, or null.
	const ClassInfo *Find(std::string_view name) const;
	/// Creates an empty entry for a class, or returns the existing one.
	ClassInfo &Entry(const std::string &name, bool &created);
	std::vector<const ClassInfo *> All() const;

private:
	std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> classes;
};

/// The registry entry of component class T, described on first use.
template <class T>
const ClassInfo &InfoOf();

} // namespace engine
