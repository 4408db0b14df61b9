#pragma once
// A profile file seen from outside the game: rows written the way another
// tool or a damaged disk would leave them, and every row read back as it is
// stored, so a test can tell what the game kept, rewrote or lost.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

namespace reliability {

/// One stored row: its kind and its value as SQLite's text of it, with the
/// storage class, so 3 and '3' differ.
struct Row {
	std::string kind;
	std::string value;
	int type = SQLITE_NULL;

	bool operator==(const Row &) const = default;
};

using Rows = std::map<std::string, Row>;

inline void PrintTo(const Row &row, std::ostream *out)
{
	*out << row.kind << ":" << row.value << " (type " << row.type << ")";
}

class ProfileFile {
public:
	explicit ProfileFile(std::filesystem::path path) : path(std::move(path)) {}

	/// Creates the table as the game does and runs the SQL that fills it.
	void Create(const std::string &rowsSql) const
	{
		Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL"
			" CHECK (kind IN ('int','float','string')), value NOT NULL);" + rowsSql);
	}

	void Exec(const std::string &sql) const
	{
		sqlite3 *database = nullptr;
		sqlite3_open(path.c_str(), &database);
		char *error = nullptr;
		if(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
			ADD_FAILURE() << sql << ": " << (error ? error : "?");
		sqlite3_free(error);
		sqlite3_close(database);
	}

	/// Every row; an empty map for a file without the table. Read-only, so
	/// it works on a file the game may not write either.
	Rows Read() const
	{
		Rows rows;
		sqlite3 *database = nullptr;
		if(sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
		{
			ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(database);
			sqlite3_close(database);
			return rows;
		}
		sqlite3_stmt *statement = nullptr;
		if(sqlite3_prepare_v2(database, "SELECT key, kind, value FROM prefs", -1, &statement, nullptr) == SQLITE_OK)
			while(sqlite3_step(statement) == SQLITE_ROW)
			{
				Row row;
				row.kind = Text(statement, 1);
				row.type = sqlite3_column_type(statement, 2);
				row.value = Text(statement, 2);
				rows[Text(statement, 0)] = row;
			}
		sqlite3_finalize(statement);
		sqlite3_close(database);
		return rows;
	}

	/// SQLite's own check of the whole file: "ok" when it is sound.
	std::string Integrity() const
	{
		sqlite3 *database = nullptr;
		std::string result = "cannot open";
		if(sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
		{
			sqlite3_stmt *statement = nullptr;
			if(sqlite3_prepare_v2(database, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK
				&& sqlite3_step(statement) == SQLITE_ROW)
				result = Text(statement, 0);
			sqlite3_finalize(statement);
		}
		sqlite3_close(database);
		return result;
	}

	/// The file's bytes, for files that are not databases at all.
	std::string Bytes() const
	{
		std::ifstream in(path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	const std::filesystem::path &Path() const { return path; }

private:
	static std::string Text(sqlite3_stmt *statement, int column)
	{
		const unsigned char *text = sqlite3_column_text(statement, column);
		return text ? std::string(reinterpret_cast<const char *>(text),
			static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
	}

	std::filesystem::path path;
};

/// A fresh folder per test, removed afterwards.
class Scratch : public ::testing::Test {
protected:
	void SetUp() override
	{
		// Parameterised tests are named "Case/0".
		std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
		std::replace(name.begin(), name.end(), '/', '_');
		dir = std::filesystem::temp_directory_path() / ("march_reliability_" + std::to_string(::getpid()) + "_" + name);
		std::filesystem::remove_all(dir);
		std::filesystem::create_directories(dir);
	}
	void TearDown() override
	{
		std::error_code ignored;
		std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ignored);
		for(const auto &entry : std::filesystem::recursive_directory_iterator(dir, ignored))
			std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ignored);
		std::filesystem::remove_all(dir, ignored);
	}
	std::filesystem::path dir;
};

} // namespace reliability
