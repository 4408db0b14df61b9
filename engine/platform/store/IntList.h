#pragma once
// Lists of ints in the profile (unlocked levels, owned skins, and the like).
// A store has no list kind, so a list is a string entry holding compact JSON,
// always an object with the single member "list": {"list":[]} for the empty
// list, {"list":[0,3,5]} for 0, 3, 5. Use these functions rather than writing
// the text by hand, so every list in the profile has exactly this form.

#include "engine/platform/store/KeyValueStore.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The stored form of the list: compact, without white space.
std::string IntListText(const std::vector<int> &list);

/// The list the text holds, or nullopt when it is not of the stored form:
/// not JSON, not an object, no array "list", an entry that is not an integer
/// (1.0 and 1e2 count as not), an integer outside the 32-bit range, or any
/// member besides "list". Extra members are refused rather than dropped, since
/// writing the list back would silently lose them. White space between tokens
/// is accepted: it changes nothing about the list.
std::optional<std::vector<int>> ParseIntList(const std::string &text);

/// The list stored under the key. An absent key gives a copy of the default
/// made through the stored form (so it is what the same list would read back
/// as), and nothing is written. A stored entry that is not a list (a string
/// of another form, or a value of another kind) is logged with the key and
/// throws GameError: the caller's operation ends rather than acting on a list
/// that isn't there. The entry itself is left as it is. The warning comes once
/// a session for each key and text, however often the entry is read.
std::vector<int> ReadIntList(KeyValueStore &store, const std::string &key, const std::vector<int> &defaultList);

/// Stores the list under the key, replacing the whole entry.
void WriteIntList(KeyValueStore &store, const std::string &key, const std::vector<int> &list);

} // namespace engine
