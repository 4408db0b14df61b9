#pragma once
// A direct SQLite connection for the store tests: it plays the other tools
// that write rows into a profile, and checks what the store left on disk
// without going through the store's own reading code.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace engine::test {

class RawDatabase {
public:
	explicit RawDatabase(const std::filesystem::path &path)
	{
		if(sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
			ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(database);
	}
	~RawDatabase()
	{
		sqlite3_close_v2(database);
	}
	RawDatabase(const RawDatabase &) = delete;
	RawDatabase &operator=(const RawDatabase &) = delete;

	void Exec(const std::string &sql)
	{
		char *error = nullptr;
		if(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
			ADD_FAILURE() << sql << ": " << (error ? error : "?");
		sqlite3_free(error);
	}

	/// The first column of the first row as text ("" for no row or NULL); the
	/// parameter, when given, is bound to ?1.
	std::string Text(const std::string &sql, const std::string &parameter = std::string())
	{
		sqlite3_stmt *statement = nullptr;
		if(sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
		{
			ADD_FAILURE() << sql << ": " << sqlite3_errmsg(database);
			return {};
		}
		if(sqlite3_bind_parameter_count(statement) > 0)
			sqlite3_bind_text(statement, 1, parameter.c_str(), -1, SQLITE_TRANSIENT);
		std::string result;
		if(sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
			result = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
		sqlite3_finalize(statement);
		return result;
	}

private:
	sqlite3 *database = nullptr;
};

} // namespace engine::test
