/*
 * Serves reads from an in-memory cache and mirrors each accepted change to a SQLite file. A setter
 * changes the cache first, then queues the key and, outside a write group, writes at once.
 * WritePending hands the queue to WriteTransaction, which looks up each key's value in the cache
 * at that moment, so the file gets the latest value and not the steps to it. The queue is emptied
 * only by a commit, so a failed write waits for the next attempt. Without a database the cache
 * serves alone and nothing is queued.
 */
#include "engine/platform/store/SqliteStore.h"

#include "engine/core/Log.h"
#include "engine/platform/store/SqliteRows.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>
#include <variant>

namespace engine {

namespace {
	// Only the open and the close wait for a file another program holds: in
	// between, a frame must never stall on it, so a busy write is kept
	// instead and tried again.
	constexpr int closeWaitMilliseconds = 2000;
	// SQLITE_STATIC without the macro's C cast: bound text outlives each step.
	const sqlite3_destructor_type staticText = nullptr;
}

SqliteStore::SqliteStore(const std::filesystem::path &profilePath) : SqliteStore(profilePath, Options())
{
}

SqliteStore::SqliteStore(const std::filesystem::path &profilePath, Options options)
	: path(profilePath), options(std::move(options)), cache(profilePath.string())
{
	// A failed open does not fail the construction: the store runs from memory, with whatever rows
	// were read before the failure still in the cache. After a good open the wait set for opening
	// drops to 0, so a locked file is reported at once.
	if(std::string why = Open(); !why.empty())
		FallBackToMemory(why);
	else if(database)
		sqlite3_busy_timeout(database.get(), 0);
}

SqliteStore::~SqliteStore()
{
	// A group still open is not written, since its changes may be only part of what belongs
	// together.
	if(!database || groupDepth > 0 || PendingWrites() == 0)
		return;
	sqlite3_busy_timeout(database.get(), closeWaitMilliseconds);
	const std::size_t pending = PendingWrites();
	if(!WritePending())
		Log().error("profile '{}': {} changes could not be written before closing{} and are lost", path.string(), pending,
			outOfSpace ? ", the disk having no room for them," : "");
}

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
	Changed(key);
}

void SqliteStore::SetFloat(const std::string &key, float value)
{
	// A refused value leaves both the cache and the queue as they were.
	if(!IsStorableFloat(cache.Name(), key, value))
		return;
	cache.SetFloat(key, value);
	Changed(key);
}

void SqliteStore::SetString(const std::string &key, const std::string &value)
{
	cache.SetString(key, value);
	Changed(key);
}

bool SqliteStore::HasKey(const std::string &key) const
{
	return cache.HasKey(key);
}

void SqliteStore::DeleteKey(const std::string &key)
{
	// The key is queued just as a set one is; WriteTransaction finds no value for it in the cache
	// and so deletes its row.
	cache.DeleteKey(key);
	Changed(key);
}

void SqliteStore::DeleteAll()
{
	cache.DeleteAll();
	if(!database)
		return;
	// Keys queued earlier are covered by the deletion; keys set later queue again and are written
	// after it. In a group, setting a, deleting all and setting b leaves b and the flag: the table
	// is emptied, then b is inserted.
	pendingKeys.clear();
	pendingDeleteAll = true;
	if(groupDepth == 0)
		WritePending();
}

void SqliteStore::BeginWriteGroup()
{
	++groupDepth;
}

void SqliteStore::EndWriteGroup()
{
	// Groups nest, and only the outermost end writes: after two begins, the first end leaves the
	// depth at 1. An end without a begin does nothing.
	if(groupDepth > 0 && --groupDepth == 0)
		WritePending();
}

void SqliteStore::RetryPendingWrites()
{
	if(groupDepth == 0)
		WritePending();
}

std::size_t SqliteStore::PendingWrites() const
{
	// Deleting everything counts as one change, however many rows it removes; with one key set
	// after it the count is 2.
	return pendingKeys.size() + (pendingDeleteAll ? 1 : 0);
}

bool SqliteStore::IsPersistent() const
{
	return database != nullptr;
}

const std::string &SqliteStore::Problem() const
{
	return problem;
}

bool SqliteStore::OutOfSpace() const
{
	return outOfSpace;
}

const std::filesystem::path &SqliteStore::Path() const
{
	return path;
}

const std::filesystem::path &SqliteStore::DamagedCopy() const
{
	return damagedCopy;
}

void SqliteStore::CloseDatabase::operator()(sqlite3 *closing) const
{
	// With statements still open, this call puts off the real close until the last is finalized,
	// so the connection and its statements may be released in either order.
	sqlite3_close_v2(closing);
}

void SqliteStore::FinalizeStatement::operator()(sqlite3_stmt *statement) const
{
	sqlite3_finalize(statement);
}

void SqliteStore::Changed(const std::string &key)
{
	if(!database)
		return;
	pendingKeys.insert(key);
	if(groupDepth == 0)
		WritePending();
}

bool SqliteStore::WritePending()
{
	// True means nothing is left to write, which includes a store that runs from memory.
	if(!database || PendingWrites() == 0)
		return true;
	std::string message;
	int systemError = 0;
	const int failure = WriteTransaction(message, systemError);
	if(failure == SQLITE_DONE)
	{
		if(std::exchange(heldBack, false))
			Log().info("profile '{}': the changes held back while it was busy are written", path.string());
		if(std::exchange(outOfSpace, false))
			Log().info("profile '{}': the disk has room again; the changes held back are written", path.string());
		if(options.onCommitted)
			options.onCommitted();
		return true;
	}
	// Busy leaves outOfSpace as it was; any other failure sets or clears it. Both branches below
	// share one entry in reportedFailures, so repeated failures do not fill the log.
	if(IsBusy(failure))
		ReportBusy();
	else if(outOfSpace = NoRoom(failure, systemError); outOfSpace)
	{
		if(reportedFailures.insert("writing").second)
			Log().error("profile '{}': {} changes cannot be written, the disk has no room for them ({}); they are kept "
				"in memory and tried again with the next write", path.string(), PendingWrites(),
				WithReason(message, systemError));
	}
	else if(reportedFailures.insert("writing").second)
		Log().error("profile '{}': {} changes cannot be written ({}); they are kept in memory and tried again with "
			"the next write", path.string(), PendingWrites(), message);
	return false;
}

int SqliteStore::WriteTransaction(std::string &message, int &systemError)
{
	sqlite3 *db = database.get();
	// SystemError falls back on errno, so an error left by some earlier call would be taken for
	// this write's.
	errno = 0;
	const int began = Run(begin.get());
	int failure = began;
	if(began == SQLITE_DONE)
	{
		bool whole = !pendingDeleteAll || Step(deleteAll.get(), "deleting every key");
		for(auto key = pendingKeys.begin(); whole && key != pendingKeys.end(); ++key)
		{
			const std::optional<MemoryStore::Stored> value = cache.Find(*key);
			sqlite3_stmt *statement = value ? upsert.get() : deleteKey.get();
			sqlite3_bind_text64(statement, 1, key->data(), key->size(), staticText, SQLITE_UTF8);
			if(value)
			{
				// The cast needs ValueKind to list its kinds in the order of the variant's
				// alternatives, and the name must be one the table's CHECK accepts.
				sqlite3_bind_text(statement, 2, KindName(static_cast<ValueKind>(value->index())), -1, staticText);
				if(const int *number = std::get_if<int>(&*value))
					sqlite3_bind_int(statement, 3, *number);
				// A float widens to a double exactly, so it reads back bit for bit.
				else if(const float *real = std::get_if<float>(&*value))
					sqlite3_bind_double(statement, 3, static_cast<double>(*real));
				else
				{
					const std::string &text = std::get<std::string>(*value);
					sqlite3_bind_text64(statement, 3, text.data(), text.size(), staticText, SQLITE_UTF8);
				}
			}
			whole = Step(statement, (value ? "writing key '" : "deleting key '") + *key + "'");
		}
		// Step tells only that the transaction cannot go on; the reason is still held by the
		// connection.
		failure = whole ? Run(commit.get()) : sqlite3_errcode(db);
		if(failure == SQLITE_DONE)
		{
			pendingKeys.clear();
			pendingDeleteAll = false;
			return failure;
		}
	}
	// Both are read before the rollback, which would replace them.
	message = sqlite3_errmsg(db);
	systemError = SystemError(db);
	// A failed commit can leave the transaction open, and the next write
	// would join it.
	if(!sqlite3_get_autocommit(db))
		sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
	return failure;
}

bool SqliteStore::NoRoom(int result, int systemError)
{
	// SQLite calls a disk without space "full"; a quota or a file size
	// limit reaches it as an I/O error with the system's reason.
	return (result & 0xff) == SQLITE_FULL
		|| ((result & 0xff) == SQLITE_IOERR && (systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG));
}

bool SqliteStore::NoRoom(sqlite3 *database)
{
	// The extended code is masked by the other overload: SQLITE_IOERR_WRITE is 778, and 778 & 0xff
	// is 10, SQLITE_IOERR.
	return database && NoRoom(sqlite3_extended_errcode(database), SystemError(database));
}

int SqliteStore::SystemError(sqlite3 *database)
{
	// SQLite keeps the system's error only for failures inside a statement;
	// one in a commit (a log that cannot grow) is still in errno.
	const int kept = sqlite3_system_errno(database);
	return kept != 0 ? kept : errno;
}

std::string SqliteStore::WithReason(const std::string &message, int systemError)
{
	return systemError == 0 ? message : message + ": " + std::strerror(systemError);
}

bool SqliteStore::IsBusy(int result)
{
	const int primary = result & 0xff;
	return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

int SqliteStore::Run(sqlite3_stmt *statement)
{
	// The reset, done after failures too, readies the statement for its next run. Success is
	// SQLITE_DONE, not SQLITE_OK.
	const int result = sqlite3_step(statement);
	sqlite3_reset(statement);
	return result;
}

// True means the transaction can go on, not that the statement worked. A key refused on its own is
// still cleared from the queue by the commit, so it is not tried again until it changes.
bool SqliteStore::Step(sqlite3_stmt *statement, const std::string &what)
{
	const int result = sqlite3_step(statement);
	const std::string message = result == SQLITE_DONE ? std::string() : sqlite3_errmsg(database.get());
	sqlite3_reset(statement);
	sqlite3_clear_bindings(statement);
	if(result == SQLITE_DONE)
		return true;
	// Busy, or an error that ended the transaction: nothing of it stands.
	if(IsBusy(result) || sqlite3_get_autocommit(database.get()))
		return false;
	// Refused on its own (a trigger, a constraint): the others go on.
	if(reportedFailures.insert(what).second)
		Log().error("profile '{}': {} failed ({}); the change stays in memory for this session",
			path.string(), what, message);
	return true;
}

void SqliteStore::ReportBusy()
{
	// heldBack stays set until a write succeeds, so one busy spell gives one warning however many
	// writes it stops.
	if(std::exchange(heldBack, true))
		return;
	Log().warn("profile '{}' is busy (another program is writing to it); {} changes are kept in memory and written "
		"when it is free", path.string(), PendingWrites());
}

} // namespace engine
