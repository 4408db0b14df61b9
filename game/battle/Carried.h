#pragma once
// Whether an object "carries" a component, as the battle rules ask it. A
// component whose removal has been requested still answers until the end of
// the frame; the rules treat it as gone at once, so that an area taken in
// this frame is judged by what it has become (a neutral area that has just
// added its SpawnSoldier is no longer neutral for the next arrival).

#include "engine/core/GameObject.h"

template <class T>
T *Carried(const engine::GameObject &object)
{
	for(const auto &component : object.Components())
		if(auto *typed = dynamic_cast<T *>(component.get()); typed && !typed->IsDestroying())
			return typed;
	return nullptr;
}

/// The carried component; GameError when there is none, which ends the
/// current operation.
template <class T>
T &MustCarry(const engine::GameObject &object)
{
	T *found = Carried<T>(object);
	engine::Require(found != nullptr, "object \"" + object.Path() + "\" has no " + engine::InfoOf<T>().name);
	return *found;
}
