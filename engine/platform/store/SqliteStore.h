#pragma once
// The player's profile on disk: a KeyValueStore kept in one SQLite file. Use
// it for anything that must survive the game being closed or killed (progress,
// settings, purchases). Every write is its own committed transaction in WAL
// mode, so a kill loses no write that returned (inside a WriteGroup, none that
// its group committed); every row is loaded at open, so reads are map look-ups
// and cost no query.
//
// The profile must never cost the player a game or a save: when the file
// cannot be opened, is not a database or cannot be written, the store logs one
// line, keeps what it could read, and carries this session's changes in memory
// without touching the file again.

#include "engine/platform/store/KeyValueStore.h"
#include "engine/platform/store/MemoryStore.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore : public KeyValueStore {
public:
	/// Opens the profile at the path, creating the file and its missing folders.
	/// Never throws: see IsPersistent and Problem for whether it reached the disk.
	explicit SqliteStore(const std::filesystem::path &profilePath);
	~SqliteStore() override;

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

	/// One transaction for the outermost group. When the file is busy or the
	/// commit fails, the writes stay in memory for the session, logged once.
	void BeginWriteGroup() override;
	void EndWriteGroup() override;

	/// False when the file could not be opened, read or written at open: the
	/// store then works from memory for the rest of the session.
	bool IsPersistent() const;
	/// Why the store is not persistent (SQLite's message or the folder error),
	/// or empty while it is.
	const std::string &Problem() const;
	const std::filesystem::path &Path() const;

	/// The desktop profile: $XDG_DATA_HOME/marchlands/profile.db, else
	/// $HOME/.local/share/marchlands/profile.db. Nullopt when neither variable
	/// holds an absolute folder, since a relative one would follow the current
	/// directory around.
	static std::optional<std::filesystem::path> DefaultProfilePath();

private:
	struct CloseDatabase {
		void operator()(sqlite3 *database) const;
	};
	struct FinalizeStatement {
		void operator()(sqlite3_stmt *statement) const;
	};
	using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

	// Each returns an empty string on success, else why the file is unusable.
	std::string Open();
	// Reads a read-only file again through an immutable connection, which
	// replaces the first.
	std::string LoadImmutable();
	std::string PrepareForWriting();
	std::string Prepare(const char *sql, Statement &statement);

	void FallBackToMemory(const std::string &why);
	template<class BindValue>
	void Upsert(const std::string &key, ValueKind kind, BindValue bindValue);
	// Steps a bound write and clears it for the next use; what names the write
	// in the log line if it fails.
	void Commit(sqlite3_stmt *statement, const std::string &what);

	std::filesystem::path path;
	MemoryStore cache;
	std::string problem;
	// Each failing write is reported once, not on every retry.
	std::unordered_set<std::string> reportedFailures;
	int groupDepth = 0;
	// False when the outermost group could not open its transaction; its
	// writes then commit one by one.
	bool inTransaction = false;

	// Declared before the statements, so it is closed after them.
	std::unique_ptr<sqlite3, CloseDatabase> database;
	Statement upsert;
	Statement deleteKey;
	Statement deleteAll;
};

} // namespace engine
