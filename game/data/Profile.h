#pragma once
// Where the game reaches the player's profile: the world's key-value store
// service. Keys come from GameData; each caller gives its own default.

#include "engine/core/World.h"
#include "engine/platform/store/IntList.h"
#include "engine/platform/store/KeyValueStore.h"

#include <cstddef>
#include <cstdint>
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

/// The most coins, price, level number or count the profile holds, either
/// way of 0. Play never comes near it; the bound is there so that a stored
/// value at the int limit cannot wrap at the next win or purchase, and twice
/// it still fits in an int.
constexpr int StoredAmountLimit = 1'000'000'000;

/// a + b held within StoredAmountLimit either way; the sum is taken in 64
/// bits, so any two ints (or a product of two) can be passed.
int SaturatingAdd(std::int64_t a, std::int64_t b);

/// The amount stored under the key (or the default when absent), held
/// within StoredAmountLimit. A value beyond it is a damaged or edited
/// profile: it reads at the limit, reported once a session per key, and
/// stays stored until the game writes the key.
int StoredAmount(const engine::KeyValueStore &store, const std::string &key, int defaultValue);
