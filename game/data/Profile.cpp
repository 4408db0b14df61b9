#include "game/data/Profile.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <set>
#include <utility>

int StoredIndex(const engine::KeyValueStore &store, const std::string &key, std::size_t count)
{
	const int stored = store.GetInt(key, 0);
	if(stored >= 0 && static_cast<std::size_t>(stored) < count)
		return stored;
	// Read at every area's start and every repaint: once is enough to find it.
	static std::set<std::pair<std::string, int>> reported;
	if(reported.emplace(key, stored).second)
		engine::Log().warn("profile key \"{}\" holds {}, which is not one of its {} entries; 0 is used and the "
			"stored value is kept", key, stored, count);
	return 0;
}

int SaturatingAdd(std::int64_t a, std::int64_t b)
{
	// Each operand is held first, so a + b cannot overflow 64 bits either.
	const auto Hold = [](std::int64_t value) {
		return std::clamp<std::int64_t>(value, -StoredAmountLimit, StoredAmountLimit);
	};
	return static_cast<int>(Hold(Hold(a) + Hold(b)));
}

int StoredAmount(const engine::KeyValueStore &store, const std::string &key, int defaultValue)
{
	const int stored = store.GetInt(key, defaultValue);
	const int held = SaturatingAdd(stored, 0);
	if(held == stored)
		return stored;
	static std::set<std::string> reported;
	if(reported.insert(key).second)
		engine::Log().warn("profile key \"{}\" holds {}, beyond the {} the game keeps; {} is used", key, stored,
			StoredAmountLimit, held);
	return held;
}
