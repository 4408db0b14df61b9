#pragma once
// Reading a profile file's rows for SqliteStore. The file may have been
// written by an older build, a newer one or a hand-held tool, so nothing about
// a row is trusted: a row whose value does not fit its kind is kept as
// unreadable (it reads as the default, with a warning) rather than guessed at.

#include "engine/platform/store/MemoryStore.h"

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// Puts every row of the prefs table in the cache; a file without the table
/// is an empty profile. Only reads. Returns SQLite's message when the file
/// cannot be read (the rows read before the failure stay in the cache), or
/// an empty string.
std::string LoadPrefsRows(sqlite3 *database, MemoryStore &cache);

/// The column's text with any NUL bytes in it; empty for NULL.
std::string SqliteColumnText(sqlite3_stmt *row, int column);

} // namespace engine
