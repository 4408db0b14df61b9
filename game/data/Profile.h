#pragma once
// Where the game reaches the player's profile: the world's key-value store
// service. Keys come from GameData; each caller gives its own default.

#include "engine/core/World.h"
#include "engine/platform/store/IntList.h"
#include "engine/platform/store/KeyValueStore.h"

/// The profile of the world the component lives in; GameError without one.
inline engine::KeyValueStore &Profile(const engine::Component &component)
{
	return component.GetWorld().Service<engine::KeyValueStore>();
}
