#include "engine/platform/store/SqliteStore.h"

#include "engine/core/Log.h"
#include "engine/platform/store/SqliteRows.h"

#include <spdlog/fmt/fmt.h>
#include <sqlite3.h>

#include <cctype>
#include <cstdlib>
#include <system_error>

namespace engine {

namespace {
	// Another copy of the game briefly holding the file should delay a write,
	// not turn it into a memory-only one.
	constexpr int busyMilliseconds = 1000;
	// SQLITE_STATIC without the macro's C cast: bound text outlives each step.
	const sqlite3_destructor_type staticText = nullptr;
}

SqliteStore::SqliteStore(const std::filesystem::path &profilePath) : path(profilePath), cache(profilePath.string())
{
	if(std::string why = Open(); !why.empty())
		FallBackToMemory(why);
}

SqliteStore::~SqliteStore() = default;

int SqliteStore::GetInt(const std::string &key, int defaultValue) const
{
	return cache.GetInt(key, defaultValue);
}

float SqliteStore::GetFloat(const std::string &key, float defaultValue) const
{
	return cache.GetFloat(key, defaultValue);
}

std::string SqliteStore::GetString(const std::string &key, const std::string &defaultValue) const
{
	return cache.GetString(key, defaultValue);
}

void SqliteStore::SetInt(const std::string &key, int value)
{
	cache.SetInt(key, value);
	Upsert(key, ValueKind::Int, [value](sqlite3_stmt *statement) {
		sqlite3_bind_int(statement, 3, value);
	});
}

void SqliteStore::SetFloat(const std::string &key, float value)
{
	if(!IsStorableFloat(cache.Name(), key, value))
		return;
	cache.SetFloat(key, value);
	// A float widens to a double exactly, so it reads back bit for bit.
	Upsert(key, ValueKind::Float, [value](sqlite3_stmt *statement) {
		sqlite3_bind_double(statement, 3, static_cast<double>(value));
	});
}

void SqliteStore::SetString(const std::string &key, const std::string &value)
{
	cache.SetString(key, value);
	Upsert(key, ValueKind::String, [&value](sqlite3_stmt *statement) {
		sqlite3_bind_text64(statement, 3, value.data(), value.size(), staticText, SQLITE_UTF8);
	});
}

bool SqliteStore::HasKey(const std::string &key) const
{
	return cache.HasKey(key);
}

void SqliteStore::DeleteKey(const std::string &key)
{
	cache.DeleteKey(key);
	if(!database)
		return;
	sqlite3_bind_text64(deleteKey.get(), 1, key.data(), key.size(), staticText, SQLITE_UTF8);
	Commit(deleteKey.get(), "deleting key '" + key + "'");
}

void SqliteStore::DeleteAll()
{
	cache.DeleteAll();
	if(database)
		Commit(deleteAll.get(), "deleting every key");
}

void SqliteStore::BeginWriteGroup()
{
	if(groupDepth++ > 0 || !database)
		return;
	// IMMEDIATE takes the write lock here, so another copy of the game
	// holding the file shows now rather than at the commit.
	inTransaction = sqlite3_exec(database.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
	if(!inTransaction && reportedFailures.insert("opening a write group").second)
		Log().error("profile '{}': a group of writes cannot be opened ({}); they are written one by one",
			path.string(), sqlite3_errmsg(database.get()));
}

void SqliteStore::EndWriteGroup()
{
	if(groupDepth == 0 || --groupDepth > 0 || !inTransaction)
		return;
	inTransaction = false;
	if(sqlite3_exec(database.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
		return;
	if(reportedFailures.insert("committing a write group").second)
		Log().error("profile '{}': a group of writes cannot be committed ({}); the changes stay in memory for this session",
			path.string(), sqlite3_errmsg(database.get()));
	// A failed commit can leave the transaction open, and the next write
	// would join it.
	sqlite3_exec(database.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteStore::IsPersistent() const
{
	return database != nullptr;
}

const std::string &SqliteStore::Problem() const
{
	return problem;
}

const std::filesystem::path &SqliteStore::Path() const
{
	return path;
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

void SqliteStore::CloseDatabase::operator()(sqlite3 *closing) const
{
	sqlite3_close_v2(closing);
}

void SqliteStore::FinalizeStatement::operator()(sqlite3_stmt *statement) const
{
	sqlite3_finalize(statement);
}

std::string SqliteStore::Open()
{
	std::error_code folderError;
	if(path.has_parent_path())
		std::filesystem::create_directories(path.parent_path(), folderError);
	if(folderError)
		return "cannot create its folder: " + folderError.message();

	sqlite3 *opened = nullptr;
	const int result = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
	// SQLite hands back a handle even when opening fails, to carry the message.
	database.reset(opened);
	if(result != SQLITE_OK)
		return sqlite3_errmsg(opened);
	sqlite3_busy_timeout(opened, busyMilliseconds);

	// Everything is read before anything is written, so a file that turns out
	// not to be our database is never touched, not even by a pragma.
	std::string why = LoadPrefsRows(database.get(), cache);
	const bool readOnly = sqlite3_db_readonly(opened, "main") == 1;
	if(!why.empty() && readOnly && LoadImmutable().empty())
		why.clear();
	if(!why.empty())
		return why;
	if(readOnly)
		return sqlite3_errstr(SQLITE_READONLY);
	return PrepareForWriting();
}

std::string SqliteStore::LoadImmutable()
{
	// A WAL file can only be read the usual way if SQLite may create its
	// shared-memory file, which a read-only folder forbids. As immutable it
	// needs none; this misses only a WAL left beside the file, and the usual
	// way would have read that one.
	std::string uri = "file:";
	for(const unsigned char c : path.string())
	{
		if(std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
			uri += static_cast<char>(c);
		else
			uri += fmt::format("%{:02X}", c);
	}
	uri += "?immutable=1";

	sqlite3 *opened = nullptr;
	const int result = sqlite3_open_v2(uri.c_str(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
	database.reset(opened);
	if(result != SQLITE_OK)
		return sqlite3_errmsg(opened);
	return LoadPrefsRows(database.get(), cache);
}

std::string SqliteStore::PrepareForWriting()
{
	Statement journal;
	if(std::string why = Prepare("PRAGMA journal_mode=WAL", journal); !why.empty())
		return why;
	if(sqlite3_step(journal.get()) != SQLITE_ROW)
		return sqlite3_errmsg(database.get());
	if(const std::string mode = SqliteColumnText(journal.get(), 0); mode != "wal")
		Log().warn("profile '{}': journal mode is '{}', not WAL; writes are still committed one by one",
			path.string(), mode);

	for(const char *setup : {"PRAGMA synchronous=NORMAL",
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
	return Prepare("DELETE FROM prefs", deleteAll);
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
	upsert.reset();
	deleteKey.reset();
	deleteAll.reset();
	database.reset();
	Log().error("profile '{}' cannot be used ({}); this session's changes stay in memory and the file is left as it is",
		path.string(), why);
}

template<class BindValue>
void SqliteStore::Upsert(const std::string &key, ValueKind kind, BindValue bindValue)
{
	if(!database)
		return;
	sqlite3_bind_text64(upsert.get(), 1, key.data(), key.size(), staticText, SQLITE_UTF8);
	sqlite3_bind_text(upsert.get(), 2, KindName(kind), -1, staticText);
	bindValue(upsert.get());
	Commit(upsert.get(), "writing key '" + key + "'");
}

void SqliteStore::Commit(sqlite3_stmt *statement, const std::string &what)
{
	// Outside a transaction each statement commits on its own, which is what
	// makes a returned write survive a kill.
	if(sqlite3_step(statement) != SQLITE_DONE && reportedFailures.insert(what).second)
		Log().error("profile '{}': {} failed ({}); the change stays in memory for this session",
			path.string(), what, sqlite3_errmsg(database.get()));
	sqlite3_reset(statement);
	sqlite3_clear_bindings(statement);
}

} // namespace engine
