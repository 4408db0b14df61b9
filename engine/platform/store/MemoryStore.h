#pragma once
// A KeyValueStore held in memory only: the store of tests, and the cache that
// SqliteStore reads from so a read never costs a query. It owns the reading
// rules every store shares (kinds must match, a bad entry reads as the default
// with one warning per key), so the SQLite store and the test store cannot
// drift apart.

#include "engine/platform/store/KeyValueStore.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace engine {

class MemoryStore : public KeyValueStore {
public:
	/// The name starts each log line, so a warning can be traced to its store
	/// (SqliteStore passes its file's path).
	explicit MemoryStore(std::string storeName = "memory store");

	using KeyValueStore::GetInt;
	int GetInt(const std::string &key, int defaultValue) const override;
	float GetFloat(const std::string &key, float defaultValue) const override;
	std::string GetString(const std::string &key, const std::string &defaultValue) const override;

	void SetInt(const std::string &key, int value) override;
	void SetFloat(const std::string &key, float value) override;
	void SetString(const std::string &key, const std::string &value) override;

	bool HasKey(const std::string &key) const override;
	void DeleteKey(const std::string &key) override;
	void DeleteAll() override;

	/// Records a key whose stored value cannot be read as any kind, such as a
	/// row another tool wrote into the profile file. It counts as present, and
	/// every read of it gives the default and, once, a warning with the reason.
	void SetUnreadable(const std::string &key, const std::string &reason);

	/// The name given at construction.
	const std::string &Name() const;

	/// A readable value, its alternative in ValueKind order.
	using Stored = std::variant<int, float, std::string>;
	/// The value under the key; nullopt when it is absent or unreadable.
	/// For SqliteStore, which writes what the cache holds.
	std::optional<Stored> Find(const std::string &key) const;
	/// Every key present, readable or not, in no particular order.
	std::vector<std::string> Keys() const;

private:
	struct Unreadable {
		std::string reason;
	};
	// The alternatives are in ValueKind order, so index() is the kind.
	using Value = std::variant<int, float, std::string, Unreadable>;

	template<class T>
	T Read(const std::string &key, const T &defaultValue, ValueKind wanted) const;
	// False when the key has already been warned about.
	bool FirstWarning(const std::string &key) const;

	std::string name;
	std::unordered_map<std::string, Value> values;
	// Reads are const, but the once-per-key rule has to remember what it said.
	mutable std::unordered_set<std::string> warnedKeys;
};

} // namespace engine
