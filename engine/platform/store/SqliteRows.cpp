#include "engine/platform/store/SqliteRows.h"

#include <spdlog/fmt/fmt.h>
#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>
#include <unordered_set>
#include <utility>

namespace engine {

namespace {
	using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

	// Null on failure, with the reason left in the database's message.
	Statement Prepare(sqlite3 *database, const char *sql)
	{
		sqlite3_stmt *prepared = nullptr;
		sqlite3_prepare_v2(database, sql, -1, &prepared, nullptr);
		return Statement(prepared, &sqlite3_finalize);
	}

	const char *StorageName(int type)
	{
		switch(type)
		{
			case SQLITE_INTEGER:
				return "an integer";
			case SQLITE_FLOAT:
				return "a real number";
			case SQLITE_TEXT:
				return "text";
			case SQLITE_BLOB:
				return "a blob";
			default:
				return "null";
		}
	}

	// Columns of a row: rowid, key, kind, storage type, and the value itself
	// only when it is a number; texts are measured before they are read.
	constexpr const char *SelectRows = "SELECT rowid, key, kind, typeof(value),"
		" CASE WHEN typeof(value) IN ('integer', 'real') THEN value END FROM prefs NOT INDEXED ORDER BY rowid";

	int StorageType(const std::string &name)
	{
		if(name == "integer")
			return SQLITE_INTEGER;
		if(name == "real")
			return SQLITE_FLOAT;
		if(name == "text")
			return SQLITE_TEXT;
		if(name == "blob")
			return SQLITE_BLOB;
		return SQLITE_NULL;
	}

	// The size of a text from its record, without reading it: the blob
	// handle reads only the row's header. -1 when it cannot be opened.
	sqlite3_int64 StoredBytes(sqlite3 *database, sqlite3_int64 rowid)
	{
		sqlite3_blob *blob = nullptr;
		if(sqlite3_blob_open(database, "main", "prefs", "value", rowid, 0, &blob) != SQLITE_OK)
		{
			sqlite3_blob_close(blob);
			return -1;
		}
		const int bytes = sqlite3_blob_bytes(blob);
		sqlite3_blob_close(blob);
		return bytes;
	}

	class RowReader {
	public:
		RowReader(sqlite3 *database, MemoryStore &cache)
			: database(database), cache(cache), textById(Prepare(database, "SELECT value FROM prefs WHERE rowid = ?1"))
		{
		}

		void Load(sqlite3_stmt *row)
		{
			// SQLite lets a TEXT primary key be NULL; no call could ask for it.
			if(sqlite3_column_type(row, 1) == SQLITE_NULL)
				return;
			const sqlite3_int64 rowid = sqlite3_column_int64(row, 0);
			const std::string key = SqliteColumnText(row, 1);
			const std::string kind = SqliteColumnText(row, 2);
			const int type = StorageType(SqliteColumnText(row, 3));
			const std::string mismatch = "kind '" + kind + "' holds " + StorageName(type);
			if(!seen.insert(key).second)
				duplicates.push_back(key);

			if(kind == "int")
			{
				if(type != SQLITE_INTEGER)
					cache.SetUnreadable(key, mismatch);
				else if(sqlite3_int64 value = sqlite3_column_int64(row, 4); value < INT_MIN || value > INT_MAX)
					cache.SetUnreadable(key, fmt::format("the integer {} is outside the 32-bit range", value));
				else
					cache.SetInt(key, static_cast<int>(value));
			}
			else if(kind == "float")
			{
				// An integer is a fine float: other tools write 3 for 3.0.
				const double value = sqlite3_column_double(row, 4);
				if(type != SQLITE_FLOAT && type != SQLITE_INTEGER)
					cache.SetUnreadable(key, mismatch);
				else if(std::isfinite(value) && std::fabs(value) > FLT_MAX)
					cache.SetUnreadable(key, fmt::format("the number {} is outside the float range", value));
				else
					cache.SetFloat(key, static_cast<float>(value));
			}
			else if(kind == "string")
			{
				const sqlite3_int64 bytes = type == SQLITE_TEXT ? StoredBytes(database, rowid) : 0;
				if(type != SQLITE_TEXT)
					cache.SetUnreadable(key, mismatch);
				else if(bytes < 0)
					cache.SetUnreadable(key, "its text cannot be found");
				else if(static_cast<std::size_t>(bytes) > MaxStoredTextBytes)
					cache.SetUnreadable(key, fmt::format("its text of {} bytes is longer than the {} a value may hold",
						bytes, MaxStoredTextBytes));
				else
					cache.SetString(key, Text(rowid));
			}
			else
				cache.SetUnreadable(key, "unknown kind '" + kind + "'");
		}

		std::vector<std::string> duplicates;

	private:
		// Through SQLite's text conversion, so a file in another encoding
		// still reads as UTF-8.
		std::string Text(sqlite3_int64 rowid)
		{
			sqlite3_bind_int64(textById.get(), 1, rowid);
			std::string text;
			if(sqlite3_step(textById.get()) == SQLITE_ROW)
				text = SqliteColumnText(textById.get(), 0);
			sqlite3_reset(textById.get());
			return text;
		}

		sqlite3 *database;
		MemoryStore &cache;
		Statement textById;
		std::unordered_set<std::string> seen;
	};
}

LoadedRows LoadPrefsRows(sqlite3 *database, MemoryStore &cache)
{
	LoadedRows loaded;
	const Statement findTable = Prepare(database, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1");
	if(!findTable)
		return {sqlite3_errmsg(database), sqlite3_errcode(database) & 0xff, {}, false};
	// nullptr is SQLITE_STATIC without the macro's C cast.
	sqlite3_bind_text(findTable.get(), 1, "prefs", -1, nullptr);
	if(sqlite3_step(findTable.get()) != SQLITE_ROW)
		return {sqlite3_errmsg(database), sqlite3_errcode(database) & 0xff, {}, false};
	if(sqlite3_column_int(findTable.get(), 0) == 0)
		return loaded;
	loaded.foundTable = true;

	const Statement rows = Prepare(database, SelectRows);
	if(!rows)
	{
		loaded.error = sqlite3_errmsg(database);
		return loaded;
	}
	RowReader reader(database, cache);
	int step = SQLITE_ROW;
	while((step = sqlite3_step(rows.get())) == SQLITE_ROW)
		reader.Load(rows.get());
	if(step != SQLITE_DONE)
	{
		loaded.error = sqlite3_errmsg(database);
		loaded.code = step & 0xff;
	}
	loaded.duplicateKeys = std::move(reader.duplicates);
	return loaded;
}

std::string CheckIntegrity(sqlite3 *database)
{
	// The full check, not the quick one: only the full one compares the key
	// index with the table, and a stale index sends writes to the wrong rows.
	// A profile is a few pages, so it costs next to nothing.
	const Statement check = Prepare(database, "PRAGMA integrity_check(3)");
	if(!check)
		return sqlite3_errmsg(database);
	std::string found;
	int step = SQLITE_ROW;
	while((step = sqlite3_step(check.get())) == SQLITE_ROW)
	{
		const std::string line = SqliteColumnText(check.get(), 0);
		if(line != "ok")
			found += (found.empty() ? "" : "; ") + line;
	}
	if(step != SQLITE_DONE)
		found += (found.empty() ? "" : "; ") + std::string(sqlite3_errmsg(database));
	return found;
}

std::string SqliteColumnText(sqlite3_stmt *row, int column)
{
	// Text before bytes: asking for the text may convert the value, which
	// changes its length.
	const unsigned char *text = sqlite3_column_text(row, column);
	if(!text)
		return {};
	return std::string(reinterpret_cast<const char *>(text), static_cast<size_t>(sqlite3_column_bytes(row, column)));
}

} // namespace engine
