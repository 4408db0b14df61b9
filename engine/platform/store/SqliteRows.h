#pragma once
// Reading a profile file's rows for SqliteStore. The file may have been
// written by an older build, a newer one or a hand-held tool, so nothing about
// a row is trusted: a row whose value does not fit its kind is kept as
// unreadable (it reads as the default, with a warning) rather than guessed at.

#include "engine/platform/store/MemoryStore.h"

#include <cstddef>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// The most bytes a stored text may hold to be read. The longest the game
/// writes is an owned-items list of a few hundred bytes; a longer text is
/// damage or mischief, and reading it would cost the start its time and
/// memory (300 MB took 43 s and 1.5 GB).
constexpr std::size_t MaxStoredTextBytes = 64 * 1024;

struct LoadedRows {
	/// SQLite's message when the file cannot be read (the rows read before
	/// the failure stay in the cache), else empty.
	std::string error;
	/// SQLite's primary result code with the error.
	int code = 0;
	/// Keys found in more than one row, which only a damaged key index lets
	/// happen; the later row is the one kept.
	std::vector<std::string> duplicateKeys;
	/// True once the prefs table was found: an error after that is damage
	/// to a profile, one before it may be a file of anything.
	bool foundTable = false;
};

/// Puts every row of the prefs table in the cache; a file without the table
/// is an empty profile. Only reads. The rows are read from the table itself,
/// not through its key index, so a stale index hides none of them.
LoadedRows LoadPrefsRows(sqlite3 *database, MemoryStore &cache);

/// What SQLite's integrity check finds wrong with the file, in a few words,
/// or empty when it finds nothing.
std::string CheckIntegrity(sqlite3 *database);

/// The column's text with any NUL bytes in it; empty for NULL.
std::string SqliteColumnText(sqlite3_stmt *row, int column);

} // namespace engine
