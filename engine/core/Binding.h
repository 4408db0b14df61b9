#pragma once
// A call by name bound in data: a button's click, an animation event. The
// target is an object path, the component a registered class name and the
// method one that class registers, with its arguments written in the data:
//
//   {"target": "Canvas/Menu/Play", "component": "UIManager", "method": "StartGame"}
//   {"target": "Managers/Ads", "component": "MyADManager", "method": "ShowAdReward", "args": [4]}
//
// The class, the method and the argument kinds are checked when the data is
// read, so a bad binding fails at load with its file and field, not at the
// first click.

#include "engine/core/Describe.h"

#include <string>
#include <vector>

namespace engine {

struct Binding {
	Ref<GameObject> target;
	std::string component;
	std::string method;
	std::vector<Value> args;

	/// Calls the method on the first component of that class on the target.
	/// GameError when the target or the component is gone.
	void Invoke() const;
};

template <>
struct FieldTraits<Binding> {
	static constexpr bool HoldsRefs = true;
	static void Read(Binding &value, const nlohmann::json &json, LoadContext &context);
	static nlohmann::json Write(const Binding &value);
	static void Remap(Binding &value, const RefRemap &map);
};

} // namespace engine
