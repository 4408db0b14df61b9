#pragma once
// The player's profile on disk: a KeyValueStore kept in one SQLite file. Use
// it for anything that must survive the game being closed or killed (progress,
// settings, purchases). Every write outside a WriteGroup is its own committed
// transaction (a group is one), in WAL mode unless asked otherwise, so a kill
// loses no write that reached the file; every row is loaded at open, so reads
// are map look-ups and cost no query.
//
// The profile must never cost the player a game or a save:
// - A file another program holds busy never stalls a frame: the changes are
//   kept in memory, still grouped, and written with the next write, the next
//   group's end or RetryPendingWrites, whichever first finds it free.
// - A file is checked when it is opened, by SQLite, with its log. One SQLite
//   finds damaged is never written again: what could be read is written to a
//   new, sound profile beside it, and only then is the damaged one moved
//   aside as "<name>.damaged-<n>" with every byte and the new one put in its
//   place.
// - A disk with no room (a phone's storage runs full often) costs nothing
//   stored: nothing is moved or replaced, the store says so and carries the
//   changes in memory (OutOfSpace).
// - A file that cannot be used (not a database, read-only, in a folder that
//   cannot be written, in use by another copy of the game) is still read if
//   it can be; the store logs why at every start and carries this session's
//   changes in memory without touching the file.

#include "engine/platform/store/KeyValueStore.h"
#include "engine/platform/store/MemoryStore.h"
#include "engine/platform/store/ProfileLock.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore : public KeyValueStore {
public:
	struct Options {
		/// The write-ahead log (the desktop and the phone). False uses the
		/// rollback journal, for a home without shared memory (the browser).
		bool wal = true;
		/// Called after every commit that reached the file: each write outside
		/// a group, each outermost group, each retry that wrote what was held
		/// back. The browser syncs its storage there.
		std::function<void()> onCommitted;
	};

	/// Opens the profile at the path, creating the file and its missing folders.
	/// Never throws: see IsPersistent and Problem for whether it reached the disk.
	explicit SqliteStore(const std::filesystem::path &profilePath);
	SqliteStore(const std::filesystem::path &profilePath, Options options);
	/// Waits a little for a busy file, since nothing else can write what is
	/// still held back, and says so if even that was not enough.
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

	/// The group's writes reach the file in one transaction when the
	/// outermost group ends; reads see them at once.
	void BeginWriteGroup() override;
	void EndWriteGroup() override;

	/// Writes the changes a busy file held back, if it is free now. Costs
	/// nothing when none are held; the window and headless loops need not
	/// call it, since every write tries first.
	void RetryPendingWrites();
	/// Keys changed in memory whose change has not reached the file yet.
	std::size_t PendingWrites() const;

	/// False when the file could not be opened, read or written at open: the
	/// store then works from memory for the rest of the session.
	bool IsPersistent() const;
	/// Why the store is not persistent (SQLite's message, the folder error,
	/// another copy holding it), or empty while it is.
	const std::string &Problem() const;
	/// True while the disk has no room for the profile (no space left, or
	/// the size a file may grow to reached), so nothing this session changes
	/// is saved: since the open, when no profile or no sound replacement for
	/// a damaged one could be made (the file is left as it is; see Problem),
	/// or since a write was refused for it (the changes are kept in memory
	/// and tried again with the next write, which clears it once it lands).
	/// For the window or the browser to tell the player.
	bool OutOfSpace() const;
	const std::filesystem::path &Path() const;
	/// Where a damaged profile found at open was moved to, or empty.
	const std::filesystem::path &DamagedCopy() const;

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
	// Opens the file read-write, creating it, with the wait for a lock set.
	std::string OpenReadWrite(const std::filesystem::path &at);
	// Reads the profile through a connection that cannot write anything,
	// not even a file beside it; replaces the first connection.
	std::string ReadOnly();
	// Reads a profile whose log the disk has no room to index in a "-shm"
	// file, without writing; replaces the first connection. The "-shm" it
	// began is removed when asked, since none was there before.
	std::string ReadIndexInMemory(bool removeShm);
	// Writes what was read into a new file and, once that holds it all,
	// moves the damaged file aside and the new one into its place.
	std::string StartAfresh(const std::string &damage);
	// Writes every value in the cache to a new profile at the path and
	// closes it; SQLite's message, with nothing left at the path, if the
	// file does not end up holding them all by itself.
	std::string WriteFresh(const std::filesystem::path &fresh, std::size_t &saved);
	std::string PrepareForWriting();
	std::string Prepare(const char *sql, Statement &statement);

	void FallBackToMemory(const std::string &why);
	void CloseStatements();
	// Whether SQLite's result and the system's error number say the disk
	// had no room.
	static bool NoRoom(int result, int systemError);
	static bool NoRoom(sqlite3 *database);
	// The system's error number of the connection's last failure, read
	// right after it.
	static int SystemError(sqlite3 *database);
	// SQLite's message with the system's reason, which for a quota or a
	// file size limit is the only one that says what happened.
	static std::string WithReason(const std::string &message, int systemError);
	void Changed(const std::string &key);
	// Writes every pending change in one transaction; false, with them all
	// kept, when the file is busy or the transaction fails as a whole.
	bool WritePending();
	// The transaction of WritePending, rolled back if it fails, with no
	// report; SQLite's result, and its message and the system's error
	// number on failure.
	int WriteTransaction(std::string &message, int &systemError);
	static bool IsBusy(int result);
	// Steps a statement that returns no rows and resets it; SQLite's result.
	int Run(sqlite3_stmt *statement);
	// Runs one bound statement inside the transaction. False when the
	// transaction as a whole cannot go on; a refusal of this one statement
	// alone is logged (once per what) and the statement skipped.
	bool Step(sqlite3_stmt *statement, const std::string &what);
	void ReportBusy();

	std::filesystem::path path;
	// The file the path leads to, links followed: every file operation and
	// the lock work on it, the log names the path as it was given.
	std::filesystem::path file;
	Options options;
	MemoryStore cache;
	std::string problem;
	std::filesystem::path damagedCopy;
	bool outOfSpace = false;
	// Each failing write is reported once, not on every retry.
	std::unordered_set<std::string> reportedFailures;
	int groupDepth = 0;
	// Changes in memory that the file has not got yet: keys to write or
	// delete (as the cache now holds them), after deleting every key first.
	std::set<std::string> pendingKeys;
	bool pendingDeleteAll = false;
	// True from the first write the busy file refused until it took them.
	bool heldBack = false;

	ProfileLock lock;
	// Declared before the statements, so it is closed after them.
	std::unique_ptr<sqlite3, CloseDatabase> database;
	Statement begin;
	Statement commit;
	Statement upsert;
	Statement deleteKey;
	Statement deleteAll;
};

} // namespace engine
