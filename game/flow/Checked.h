#pragma once
// Checked access for the match flow and the world map. Scene references and
// list entries are the scene's data; one that is missing or out of range
// ends the current operation with a GameError naming what was asked for,
// which the engine logs at the callback boundary.

#include "engine/core/Error.h"
#include "engine/core/GameObject.h"

#include <string>
#include <vector>

namespace flow {

template <class T>
T &At(std::vector<T> &list, int index, const char *what)
{
	// The message is built only on failure: this runs every frame.
	if(index < 0 || index >= static_cast<int>(list.size()))
		throw engine::GameError(std::string(what) + " has no entry " + std::to_string(index) + " (it has "
			+ std::to_string(list.size()) + ")");
	return list[static_cast<std::size_t>(index)];
}

template <class T>
const T &At(const std::vector<T> &list, int index, const char *what)
{
	// The message is built only on failure: this runs every frame.
	if(index < 0 || index >= static_cast<int>(list.size()))
		throw engine::GameError(std::string(what) + " has no entry " + std::to_string(index) + " (it has "
			+ std::to_string(list.size()) + ")");
	return list[static_cast<std::size_t>(index)];
}

/// The object or component a scene field refers to.
template <class T>
T &Need(const engine::Ref<T> &ref, const char *field)
{
	T *target = ref.Get();
	if(!target)
		throw engine::GameError(std::string(field) + " is not set in the scene");
	return *target;
}

/// Shows or hides the object a scene field refers to.
inline void Show(const engine::Ref<engine::GameObject> &object, const char *field, bool shown)
{
	Need(object, field).SetActive(shown);
}

} // namespace flow
