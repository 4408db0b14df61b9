#pragma once
// One writer per profile. Two copies of the game saving to one file would
// each overwrite the other's wins and purchases with their own view of it, so
// a SqliteStore writes only while it holds this lock: an advisory lock on a
// small file beside the profile ("<profile>.lock"), removed when the holder
// lets go. The system drops the lock when its holder exits or is killed, so
// a crash leaves at most the empty file, never a stuck lock. The file lies
// beside the file the path leads to, links followed, so every path to one
// profile meets the same lock.
//
// SQLite's own locks cannot serve: they last one transaction, and the lock
// file is kept apart from the database because closing any other descriptor
// of the database file would drop SQLite's locks on it.

#include <filesystem>
#include <string>

namespace engine {

class ProfileLock {
public:
	ProfileLock() = default;
	~ProfileLock();
	ProfileLock(const ProfileLock &) = delete;
	ProfileLock &operator=(const ProfileLock &) = delete;

	/// Takes the lock of the profile at the path. Returns an empty string on
	/// success, else why not; InUse() tells another copy apart from a folder
	/// where no lock file can be made.
	std::string Take(const std::filesystem::path &profilePath);
	bool InUse() const { return inUse; }

	/// The lock file of a profile whose path has no link left in it.
	static std::filesystem::path LockPath(const std::filesystem::path &profilePath);

private:
	std::filesystem::path path;
	int descriptor = -1;
	bool inUse = false;
};

} // namespace engine
