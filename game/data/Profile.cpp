#include "game/data/Profile.h"

#include "engine/core/Log.h"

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
