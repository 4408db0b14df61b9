#pragma once
// Where the game reaches the player's profile: the world's key-value store
// service. Keys come from GameData; each caller gives its own default.

#include "engine/core/World.h"
#include "engine/platform/store/IntList.h"
#include "engine/platform/store/KeyValueStore.h"

#include <cstddef>
#include <string>

/// The profile of the world the component lives in; GameError without one.
inline engine::KeyValueStore &Profile(const engine::Component &component)
{
	return component.GetWorld().Service<engine::KeyValueStore>();
}

/// The index stored under the key when it is one of count entries (a
/// palette, an icon catalogue, the tuning rows), else 0. The game stores only
/// indices taken from those tables, so anything else is a damaged or stale
/// profile: it should cost the player a colour or a map, not every match.
/// The stored value stays until the game writes the key; each key and value
/// is reported once a session, however often it is read.
int StoredIndex(const engine::KeyValueStore &store, const std::string &key, std::size_t count);
