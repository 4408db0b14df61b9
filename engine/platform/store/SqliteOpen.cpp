// SqliteStore's opening of the profile: reading it, judging it and readying
// it for writes, or deciding that this session runs from memory.
#include "engine/platform/store/SqliteStore.h"

#include "engine/core/Log.h"
#include "engine/platform/store/SqliteFiles.h"
#include "engine/platform/store/SqliteRows.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace engine {

namespace {
	// A program briefly holding the file at the start should delay the
	// start, not turn the session into a memory-only one.
	constexpr int openWaitMilliseconds = 1000;
}

std::optional<std::filesystem::path> SqliteStore::DefaultProfilePath()
{
	const std::filesystem::path profile = std::filesystem::path("marchlands") / "profile.db";
	const char *dataHome = std::getenv("XDG_DATA_HOME");
	if(dataHome && std::filesystem::path(dataHome).is_absolute())
		return std::filesystem::path(dataHome) / profile;
	const char *home = std::getenv("HOME");
	if(home && std::filesystem::path(home).is_absolute())
		return std::filesystem::path(home) / ".local" / "share" / profile;
	return std::nullopt;
}

std::string SqliteStore::OpenReadWrite(const std::filesystem::path &at)
{
	sqlite3 *opened = nullptr;
	const int result = sqlite3_open_v2(at.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
	// SQLite hands back a handle even when opening fails, to carry the message.
	database.reset(opened);
	if(result != SQLITE_OK)
		return sqlite3_errmsg(opened);
	sqlite3_busy_timeout(opened, openWaitMilliseconds);
	return {};
}

std::string SqliteStore::Open()
{
	// A failure for lack of room is told apart by the system's error, which
	// is to be this open's own.
	errno = 0;
	if(std::string why; (file = ResolvedPath(path, why)).empty())
		return why;
	std::error_code folderError;
	std::filesystem::create_directories(file.parent_path(), folderError);
	if(folderError)
		return "cannot create its folder: " + folderError.message();
	LetOwnerWriteSideFiles(file);
	std::error_code absent;
	const bool hadShm = std::filesystem::exists(WithSuffix(file, "-shm"), absent);

	if(std::string why = OpenReadWrite(file); !why.empty())
		return why;
	sqlite3 *opened = database.get();

	// Everything is read and checked before anything is written, so a file
	// that turns out not to be our database, or a damaged one, is never
	// touched, not even by a pragma.
	if(sqlite3_db_readonly(opened, "main") == 1)
	{
		std::string why = ReadOnly();
		return why.empty() ? std::string("the file is read-only") : why;
	}
	const LoadedRows loaded = LoadPrefsRows(opened, cache);
	// A file SQLite calls corrupt is a damaged profile; one it cannot read
	// for another reason (not a database, a folder it cannot make its files
	// in) may be anything, and stays as it is.
	if(!loaded.error.empty() && loaded.code != SQLITE_CORRUPT)
	{
		// One it had no room to open is as sound as it was. It is not read
		// without its log, which would show older progress as the player's.
		if(const int systemError = SystemError(opened); NoRoom(loaded.code, systemError))
		{
			outOfSpace = true;
			const std::string why = "the disk has no room to open it: " + WithReason(loaded.error, systemError);
			return ReadIndexInMemory(!hadShm).empty() ? why + "; it was read without writing" : why;
		}
		if(!ReadOnly().empty())
			return loaded.error;
		return access(file.parent_path().c_str(), W_OK) != 0
			? "its folder cannot be written; it was read without writing"
			: loaded.error + "; it was read without writing";
	}
	// Only the one writer judges the file and may move it: a second copy
	// could see the first one's write half done.
	if(std::string why = lock.Take(file); !why.empty())
		return why;

	// SQLite judges the file, with its log: a main file alone may lack pages
	// its log still holds, and be sound. The header is read only to say how
	// a file SQLite found damaged is, inside the same read transaction, so
	// no other program's write can be half way through it meanwhile.
	sqlite3_exec(opened, "BEGIN", nullptr, nullptr, nullptr);
	std::string damage = loaded.error.empty() ? CheckIntegrity(opened) : loaded.error;
	if(std::string cut = damage.empty() ? std::string() : CutShortOfItsHeader(file); !cut.empty())
		damage = std::move(cut);
	sqlite3_exec(opened, "COMMIT", nullptr, nullptr, nullptr);
	if(damage.empty() && !loaded.duplicateKeys.empty())
		damage = "key '" + loaded.duplicateKeys.front() + "' is stored in more than one row";
	if(!damage.empty())
		return StartAfresh(damage);
	return PrepareForWriting();
}

std::string SqliteStore::ReadOnly()
{
	// Read the usual way, a WAL profile needs a "-shm" file, which SQLite
	// would make read-only like the profile, and which would then stop
	// every later write once the profile can be written again. As immutable
	// it needs none; that misses only a log left beside the file, so a file
	// with one is read the usual way and the "-shm" made for it removed.
	if(HasWriteAheadLog(file))
	{
		const std::filesystem::path shm = WithSuffix(file, "-shm");
		std::error_code error;
		const bool hadShm = std::filesystem::exists(shm, error);
		sqlite3 *opened = nullptr;
		const int result = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
		database.reset(opened);
		const LoadedRows loaded = result == SQLITE_OK ? LoadPrefsRows(opened, cache) : LoadedRows{"cannot open", result, {}, false};
		database.reset();
		if(!hadShm)
			std::filesystem::remove(shm, error);
		if(result == SQLITE_OK && loaded.error.empty())
			return {};
	}
	sqlite3 *opened = nullptr;
	const int result = sqlite3_open_v2(ImmutableUri(file).c_str(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
	database.reset(opened);
	if(result != SQLITE_OK)
		return sqlite3_errmsg(opened);
	return LoadPrefsRows(opened, cache).error;
}

std::string SqliteStore::ReadIndexInMemory(bool removeShm)
{
	// SQLite indexes the log in the "-shm" file, which it remakes for the
	// first connection and which a full disk may have no room for. A
	// connection that holds the file alone keeps the index in memory instead;
	// it only reads, and goes before anything could write.
	sqlite3_db_config(database.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
	database.reset();
	sqlite3 *opened = nullptr;
	const int result = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
	database.reset(opened);
	sqlite3_db_config(opened, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
	std::string why = result == SQLITE_OK ? std::string() : sqlite3_errmsg(opened);
	if(why.empty() && sqlite3_exec(opened, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
		why = sqlite3_errmsg(opened);
	if(why.empty())
		why = LoadPrefsRows(opened, cache).error;
	database.reset();
	// What the first connection began of one is of no use to anybody.
	std::error_code error;
	if(removeShm)
		std::filesystem::remove(WithSuffix(file, "-shm"), error);
	return why;
}

std::string SqliteStore::StartAfresh(const std::string &damage)
{
	// Closing a WAL database copies the log into it, which would write
	// into the damaged file.
	sqlite3_db_config(database.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
	database.reset();

	// The new profile is made in full before the damaged one is touched: on
	// a disk with no room for it, moving first would leave no profile at the
	// path, so the next start would begin the game again at its first level.
	// A leftover of a start that stopped half way holds nothing the damaged
	// file does not, and goes.
	const std::filesystem::path fresh = WithSuffix(file, ".new");
	RemoveWithSideFiles(fresh);
	std::size_t saved = 0;
	if(std::string why = WriteFresh(fresh, saved); !why.empty())
		return "it is damaged (" + damage + ") and " + (outOfSpace ? "the disk has no room for" : "cannot be given")
			+ " a sound copy of what could be read (" + why + ")";

	std::string why;
	damagedCopy = MoveAside(file, why);
	if(damagedCopy.empty())
	{
		RemoveWithSideFiles(fresh);
		return "it is damaged (" + damage + ") and " + why;
	}
	std::error_code error;
	std::filesystem::rename(fresh, file, error);
	if(error)
		return "it is damaged (" + damage + ") and its sound copy '" + fresh.string() + "' cannot take its place: "
			+ error.message();
	if(why = OpenReadWrite(file); !why.empty())
		return why;
	if(why = PrepareForWriting(); !why.empty())
		return why;
	if(options.onCommitted)
		options.onCommitted();
	Log().error("profile '{}' is damaged ({}); its bytes are kept in '{}', and the {} values that could be read "
		"go on in a new profile", path.string(), damage, damagedCopy.string(), saved);
	return {};
}

std::string SqliteStore::WriteFresh(const std::filesystem::path &fresh, std::size_t &saved)
{
	errno = 0;
	std::string why = OpenReadWrite(fresh);
	if(why.empty())
		why = PrepareForWriting();
	if(why.empty())
	{
		for(const std::string &key : cache.Keys())
			if(cache.Find(key))
			{
				pendingKeys.insert(key);
				++saved;
			}
		int systemError = 0;
		if(const int result = WriteTransaction(why, systemError); result != SQLITE_DONE)
		{
			outOfSpace = NoRoom(result, systemError);
			why = WithReason(why, systemError);
		}
	}
	else if(NoRoom(database.get()))
	{
		outOfSpace = true;
		why = WithReason(why, SystemError(database.get()));
	}
	// The file is to be moved on its own, so its log must be in it. A
	// checkpoint the disk stops is an error here, where closing would keep
	// quiet about it.
	if(why.empty() && options.wal
		&& sqlite3_exec(database.get(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) != SQLITE_OK)
	{
		outOfSpace = NoRoom(database.get());
		why = WithReason(sqlite3_errmsg(database.get()), SystemError(database.get()));
	}
	pendingKeys.clear();
	CloseStatements();
	database.reset();
	if(why.empty() && (HasWriteAheadLog(fresh) || std::filesystem::exists(WithSuffix(fresh, "-journal"))))
		why = "its log could not be copied into it";
	if(!why.empty())
		RemoveWithSideFiles(fresh);
	return why;
}

std::string SqliteStore::PrepareForWriting()
{
	Statement journal;
	const char *mode = options.wal ? "wal" : "delete";
	if(std::string why = Prepare(options.wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE", journal);
			!why.empty())
		return why;
	if(sqlite3_step(journal.get()) != SQLITE_ROW)
		return sqlite3_errmsg(database.get());
	if(const std::string found = SqliteColumnText(journal.get(), 0); found != mode)
		Log().warn("profile '{}': journal mode is '{}', not '{}'; writes are still committed one by one",
			path.string(), found, mode);
	journal.reset();

	// With the rollback journal, NORMAL would leave a power cut able to
	// damage the file; the log needs only NORMAL for that.
	for(const char *setup : {options.wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL",
			"CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL"
			" CHECK (kind IN ('int','float','string')), value NOT NULL)"})
	{
		if(sqlite3_exec(database.get(), setup, nullptr, nullptr, nullptr) != SQLITE_OK)
			return sqlite3_errmsg(database.get());
	}

	if(std::string why = Prepare("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
			" ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value", upsert); !why.empty())
		return why;
	if(std::string why = Prepare("DELETE FROM prefs WHERE key = ?1", deleteKey); !why.empty())
		return why;
	if(std::string why = Prepare("DELETE FROM prefs", deleteAll); !why.empty())
		return why;
	// IMMEDIATE takes the write lock at once, so a busy file shows before
	// any of the group's statements has run.
	if(std::string why = Prepare("BEGIN IMMEDIATE", begin); !why.empty())
		return why;
	if(std::string why = Prepare("COMMIT", commit); !why.empty())
		return why;

	// Taking the write lock once shows a file that reads but cannot be
	// written (a read-only "-shm" or log beside it) now, rather than by
	// losing the first write. Busy is fine: that is somebody else's write.
	const int began = Run(begin.get());
	if(began == SQLITE_DONE)
		return Run(commit.get()) == SQLITE_DONE ? std::string() : std::string(sqlite3_errmsg(database.get()));
	return IsBusy(began) ? std::string() : std::string(sqlite3_errmsg(database.get()));
}

std::string SqliteStore::Prepare(const char *sql, Statement &statement)
{
	sqlite3_stmt *prepared = nullptr;
	const int result = sqlite3_prepare_v2(database.get(), sql, -1, &prepared, nullptr);
	statement.reset(prepared);
	return result == SQLITE_OK ? std::string() : sqlite3_errmsg(database.get());
}

void SqliteStore::FallBackToMemory(const std::string &why)
{
	problem = why;
	// A new profile that found no room says so here; a damaged one has
	// said it already.
	if(!outOfSpace && NoRoom(database.get()))
	{
		outOfSpace = true;
		problem = "the disk has no room for it: " + WithReason(why, SystemError(database.get()));
	}
	CloseStatements();
	database.reset();
	pendingKeys.clear();
	pendingDeleteAll = false;
	Log().error("profile '{}' cannot be used ({}); this session's changes stay in memory and the file is left as it is",
		path.string(), problem);
}

void SqliteStore::CloseStatements()
{
	begin.reset();
	commit.reset();
	upsert.reset();
	deleteKey.reset();
	deleteAll.reset();
}

} // namespace engine
