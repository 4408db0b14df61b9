/*
 * Keeps each entry as a variant whose held type is its kind. The typed getters share Read, which
 * returns a value only on an exact type match, and the setters replace the entry whole, so a write
 * can change its kind or clear an unreadable mark.
 */
#include "engine/platform/store/MemoryStore.h"

#include "engine/core/Log.h"

#include <type_traits>
#include <utility>

namespace engine {

MemoryStore::MemoryStore(std::string storeName) : name(std::move(storeName))
{
}

int MemoryStore::GetInt(const std::string &key, int defaultValue) const
{
	return Read(key, defaultValue, ValueKind::Int);
}

float MemoryStore::GetFloat(const std::string &key, float defaultValue) const
{
	return Read(key, defaultValue, ValueKind::Float);
}

std::string MemoryStore::GetString(const std::string &key, const std::string &defaultValue) const
{
	return Read(key, defaultValue, ValueKind::String);
}

void MemoryStore::SetInt(const std::string &key, int value)
{
	values.insert_or_assign(key, Value(value));
}

void MemoryStore::SetFloat(const std::string &key, float value)
{
	if(IsStorableFloat(name, key, value))
		values.insert_or_assign(key, Value(value));
}

void MemoryStore::SetString(const std::string &key, const std::string &value)
{
	values.insert_or_assign(key, Value(value));
}

bool MemoryStore::HasKey(const std::string &key) const
{
	// Entries marked unreadable count as present.
	return values.count(key) != 0;
}

void MemoryStore::DeleteKey(const std::string &key)
{
	values.erase(key);
}

void MemoryStore::DeleteAll()
{
	values.clear();
}

void MemoryStore::SetUnreadable(const std::string &key, const std::string &reason)
{
	// Overwrites any value already there; the reason appears in the warning Read logs.
	values.insert_or_assign(key, Value(Unreadable{reason}));
}

const std::string &MemoryStore::Name() const
{
	return name;
}

std::optional<MemoryStore::Stored> MemoryStore::Find(const std::string &key) const
{
	auto it = values.find(key);
	if(it == values.end())
		return std::nullopt;
	// An unreadable entry gives nullopt just as an absent key does; HasKey tells the two apart.
	// The explicit return type is needed because the branches return different types.
	return std::visit([](const auto &value) -> std::optional<Stored> {
		if constexpr(std::is_same_v<std::decay_t<decltype(value)>, Unreadable>)
			return std::nullopt;
		else
			return Stored(value);
	}, it->second);
}

std::vector<std::string> MemoryStore::Keys() const
{
	std::vector<std::string> keys;
	keys.reserve(values.size());
	for(const auto &entry : values)
		keys.push_back(entry.first);
	return keys;
}

template<class T>
T MemoryStore::Read(const std::string &key, const T &defaultValue, ValueKind wanted) const
{
	auto it = values.find(key);
	if(it == values.end())
		return defaultValue;
	// Nothing is converted: an int 3 read as a float gives the default, not 3.0.
	if(const T *value = std::get_if<T>(&it->second))
		return *value;

	if(FirstWarning(key))
	{
		// Unreadable is tested first because it has no ValueKind. The other branch casts the
		// variant's index to one, so the int, float and string alternatives must stay in the order
		// of the enum or the log names the wrong kind.
		if(const Unreadable *bad = std::get_if<Unreadable>(&it->second))
			Log().warn("{}: key '{}' cannot be read as {} ({}); using the default",
				name, key, KindName(wanted), bad->reason);
		else
			Log().warn("{}: key '{}' is {}, read as {}; using the default",
				name, key, KindName(static_cast<ValueKind>(it->second.index())), KindName(wanted));
	}
	return defaultValue;
}

bool MemoryStore::FirstWarning(const std::string &key) const
{
	// Tracked by key alone, so a key that warned when read as an int stays quiet when later read
	// as a float. Writing or deleting the key does not reset this.
	return warnedKeys.insert(key).second;
}

} // namespace engine
