#include "engine/platform/store/ProfileLock.h"

#include "engine/platform/store/SqliteFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

ProfileLock::~ProfileLock()
{
	// Removed while still locked, so no one can take it in between; a copy
	// that opened it just before locks a file no longer at the path, which
	// Take notices.
	if(descriptor < 0)
		return;
	unlink(path.c_str());
	close(descriptor);
}

std::string ProfileLock::Take(const std::filesystem::path &profilePath)
{
	// The file is locked, not the name: a copy of the game reaching the
	// profile through a link must meet the lock of one reaching it directly.
	std::string why;
	const std::filesystem::path file = ResolvedPath(profilePath, why);
	if(file.empty())
		return why;
	const std::filesystem::path lockPath = LockPath(file);
	for(;;)
	{
		// Close-on-exec, so a program this one starts cannot keep the lock.
		const int opened = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
		if(opened < 0)
			return "its lock file '" + lockPath.string() + "' cannot be made: " + std::strerror(errno);
		if(flock(opened, LOCK_EX | LOCK_NB) != 0)
		{
			const int error = errno;
			close(opened);
			inUse = error == EWOULDBLOCK;
			if(inUse)
				return "it is in use by another copy of the game";
			return "its lock file '" + lockPath.string() + "' cannot be locked: " + std::strerror(error);
		}
		// The holder before us removes the file before it lets go: a lock
		// on a file that is no longer at the path holds nothing.
		struct stat locked{};
		struct stat atPath{};
		if(fstat(opened, &locked) == 0 && stat(lockPath.c_str(), &atPath) == 0 && locked.st_dev == atPath.st_dev
			&& locked.st_ino == atPath.st_ino)
		{
			descriptor = opened;
			path = lockPath;
			return {};
		}
		close(opened);
	}
}

std::filesystem::path ProfileLock::LockPath(const std::filesystem::path &profilePath)
{
	std::filesystem::path lockPath = profilePath;
	lockPath += ".lock";
	return lockPath;
}

} // namespace engine
