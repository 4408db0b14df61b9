#pragma once
// The files of a SQLite profile as the file system holds them, for
// SqliteStore: the database beside its "-wal", "-shm" and "-journal" files,
// read and moved without SQLite, so that a damaged or read-only profile is
// judged before any connection can write to it.

#include <filesystem>
#include <string>

namespace engine {

/// Why the database file is shorter than its own header says (a file cut at
/// a page boundary), or empty. It reads the main file alone, so it says
/// nothing while a log with content lies beside it: the log may hold the
/// pages the file lacks (a checkpoint the full disk stopped half way), and
/// only SQLite, reading both, can judge the file. Meant to say what is wrong
/// with a file SQLite found damaged, never to find damage itself.
std::string CutShortOfItsHeader(const std::filesystem::path &database);

/// Moves the database and the files SQLite keeps beside it to the first free
/// "<name>.damaged-<n>" (with the same suffixes, so SQLite can still open the
/// copy), keeping every byte. The new path of the database, or an empty path
/// with the reason in why.
std::filesystem::path MoveAside(const std::filesystem::path &database, std::string &why);

/// Removes the file and the files SQLite keeps beside it, if they are there.
void RemoveWithSideFiles(const std::filesystem::path &database);

/// The file the path leads to, through every symbolic link on the way, even
/// when the last link leads to a file not made yet, so that two paths to one
/// profile name one file. Its folders need not exist. An empty path, with
/// the reason in why, for a chain of links that does not end.
std::filesystem::path ResolvedPath(const std::filesystem::path &path, std::string &why);

/// A "-shm" or "-wal" file that its owner cannot write, left by a run that
/// could only read the profile, stops every later write; the owner may write
/// it again. Its content is SQLite's and stays as it is.
void LetOwnerWriteSideFiles(const std::filesystem::path &database);

/// True when a "-wal" file with content lies beside the database: reading
/// the database without it would miss committed writes.
bool HasWriteAheadLog(const std::filesystem::path &database);

/// The URI that opens the database read-only and immutable, which needs no
/// lock and creates no file beside it.
std::string ImmutableUri(const std::filesystem::path &database);

/// The path with a suffix added to its file name ("-wal", ".lock").
std::filesystem::path WithSuffix(const std::filesystem::path &path, const std::string &suffix);

} // namespace engine
