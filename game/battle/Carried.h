#pragma once
// Whether an object "carries" a control component, as the capture rules ask
// it. A component whose removal has been requested still answers until the
// end of the frame; these rules treat it as gone at once, so an area that
// changed hands in this frame is steered by the component it has become
// (an Enemy on its way out no longer picks targets or takes the hover).
// A neutral area's EmptyArea is the exception: it is looked up as the
// engine holds it, since arrivals in its capture frame still land on it.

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
