#pragma once
// The profile's storage seen by the game: named values of three kinds (int,
// float, string) that outlive a session. Game code takes a KeyValueStore& so
// the same code runs on the SQLite profile in the game and on a MemoryStore in
// tests. No call throws or fails: a value that cannot be read as asked comes
// back as the caller's default and the store says why in the log, once per key,
// so a bad entry read every frame does not flood it.

#include <string>

namespace engine {

/// The kind a value was stored as; reads must ask for the same kind.
enum class ValueKind {
	Int,
	Float,
	String,
};

/// "int", "float" or "string": the name used in log lines and in the profile file.
const char *KindName(ValueKind kind);

class KeyValueStore {
public:
	KeyValueStore() = default;
	virtual ~KeyValueStore() = default;
	KeyValueStore(const KeyValueStore &) = delete;
	KeyValueStore &operator=(const KeyValueStore &) = delete;

	/// The int stored under the key, or the default when it is absent, of
	/// another kind, or not a 32-bit integer.
	virtual int GetInt(const std::string &key, int defaultValue) const = 0;
	/// The int stored under the key, or 0.
	int GetInt(const std::string &key) const;
	/// The float stored under the key, or the default when it is absent or of
	/// another kind.
	virtual float GetFloat(const std::string &key, float defaultValue) const = 0;
	/// The string stored under the key, or the default when it is absent or of
	/// another kind.
	virtual std::string GetString(const std::string &key, const std::string &defaultValue) const = 0;

	/// Stores the value under the key, replacing whatever was there, of any kind.
	virtual void SetInt(const std::string &key, int value) = 0;
	/// As SetInt. NaN is refused (logged, the old value kept): it has no
	/// meaning as a setting and SQLite cannot hold it.
	virtual void SetFloat(const std::string &key, float value) = 0;
	/// As SetInt. Any bytes are kept, including NUL.
	virtual void SetString(const std::string &key, const std::string &value) = 0;

	/// True when something is stored under the key, even a value that cannot
	/// be read as any kind.
	virtual bool HasKey(const std::string &key) const = 0;
	/// Removes the key; removing an absent key does nothing.
	virtual void DeleteKey(const std::string &key) = 0;
	/// Removes every key.
	virtual void DeleteAll() = 0;

	/// Opens a group of writes that reach the disk together: a process that
	/// dies before the outermost group ends keeps none of them. Groups nest;
	/// reads see the group's writes at once. Take a WriteGroup rather than
	/// calling these by hand. A store in memory has nothing to group.
	virtual void BeginWriteGroup() {}
	virtual void EndWriteGroup() {}

protected:
	/// For SetFloat: false, after logging why, when the value cannot be stored.
	/// The store is named so the line can be traced to its file.
	static bool IsStorableFloat(const std::string &storeName, const std::string &key, float value);
};

/// Holds a write group open for its lifetime. An operation whose writes only
/// make sense together (coins paid and the level advanced) takes one, so a
/// kill between two of them cannot keep the pay without the advance, which
/// would pay the same win again.
class WriteGroup {
public:
	explicit WriteGroup(KeyValueStore &store) : store(store) { store.BeginWriteGroup(); }
	~WriteGroup() { store.EndWriteGroup(); }
	WriteGroup(const WriteGroup &) = delete;
	WriteGroup &operator=(const WriteGroup &) = delete;

private:
	KeyValueStore &store;
};

} // namespace engine
