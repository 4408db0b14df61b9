#include "engine/platform/store/SqliteRows.h"

#include <spdlog/fmt/fmt.h>
#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>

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

	void LoadRow(MemoryStore &cache, sqlite3_stmt *row)
	{
		// SQLite lets a TEXT primary key be NULL; no call could ask for it.
		if(sqlite3_column_type(row, 0) == SQLITE_NULL)
			return;
		const std::string key = SqliteColumnText(row, 0);
		const std::string kind = SqliteColumnText(row, 1);
		// The type is taken before any conversion of the value can change it.
		const int type = sqlite3_column_type(row, 2);
		const std::string mismatch = "kind '" + kind + "' holds " + StorageName(type);

		if(kind == "int")
		{
			if(type != SQLITE_INTEGER)
				cache.SetUnreadable(key, mismatch);
			else if(sqlite3_int64 value = sqlite3_column_int64(row, 2); value < INT_MIN || value > INT_MAX)
				cache.SetUnreadable(key, fmt::format("the integer {} is outside the 32-bit range", value));
			else
				cache.SetInt(key, static_cast<int>(value));
		}
		else if(kind == "float")
		{
			// An integer is a fine float: other tools write 3 for 3.0.
			const double value = sqlite3_column_double(row, 2);
			if(type != SQLITE_FLOAT && type != SQLITE_INTEGER)
				cache.SetUnreadable(key, mismatch);
			else if(std::isfinite(value) && std::fabs(value) > FLT_MAX)
				cache.SetUnreadable(key, fmt::format("the number {} is outside the float range", value));
			else
				cache.SetFloat(key, static_cast<float>(value));
		}
		else if(kind == "string")
		{
			if(type != SQLITE_TEXT)
				cache.SetUnreadable(key, mismatch);
			else
				cache.SetString(key, SqliteColumnText(row, 2));
		}
		else
			cache.SetUnreadable(key, "unknown kind '" + kind + "'");
	}
}

std::string LoadPrefsRows(sqlite3 *database, MemoryStore &cache)
{
	const Statement findTable = Prepare(database, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1");
	if(!findTable)
		return sqlite3_errmsg(database);
	// nullptr is SQLITE_STATIC without the macro's C cast.
	sqlite3_bind_text(findTable.get(), 1, "prefs", -1, nullptr);
	if(sqlite3_step(findTable.get()) != SQLITE_ROW)
		return sqlite3_errmsg(database);
	if(sqlite3_column_int(findTable.get(), 0) == 0)
		return {};

	const Statement rows = Prepare(database, "SELECT key, kind, value FROM prefs");
	if(!rows)
		return sqlite3_errmsg(database);
	int step = SQLITE_ROW;
	while((step = sqlite3_step(rows.get())) == SQLITE_ROW)
		LoadRow(cache, rows.get());
	return step == SQLITE_DONE ? std::string() : sqlite3_errmsg(database);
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
