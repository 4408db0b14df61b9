#pragma once
// Files for the store tests: a fresh folder per test, so profiles never meet,
// and whole-file reads and writes for checking that a damaged profile is left
// exactly as it was found.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

namespace engine::test {

class TempDir {
public:
	TempDir()
	{
		std::string pattern = (std::filesystem::temp_directory_path() / "march-store-XXXXXX").string();
		if(mkdtemp(pattern.data()))
			path = pattern;
		else
			ADD_FAILURE() << "cannot create a folder from " << pattern;
	}
	~TempDir()
	{
		// Tests take write permission away; give it back so the folder can go.
		std::error_code error;
		for(auto it = std::filesystem::recursive_directory_iterator(path, error);
				!error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
			chmod(it->path().c_str(), 0700);
		chmod(path.c_str(), 0700);
		std::filesystem::remove_all(path, error);
	}
	TempDir(const TempDir &) = delete;
	TempDir &operator=(const TempDir &) = delete;

	const std::filesystem::path &Path() const { return path; }
	std::filesystem::path operator/(const std::string &name) const { return path / name; }

private:
	std::filesystem::path path;
};

inline std::string ReadBytes(const std::filesystem::path &file)
{
	std::error_code error;
	const std::uintmax_t size = std::filesystem::file_size(file, error);
	if(error)
	{
		ADD_FAILURE() << "cannot read " << file << ": " << error.message();
		return {};
	}
	std::string bytes(size, '\0');
	std::ifstream in(file, std::ios::binary);
	in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
	EXPECT_TRUE(in.good()) << "cannot read " << file;
	return bytes;
}

inline void WriteBytes(const std::filesystem::path &file, const std::string &bytes)
{
	std::ofstream out(file, std::ios::binary | std::ios::trunc);
	out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
	ASSERT_TRUE(out.good()) << "cannot write " << file;
}

/// Runs the checks in a child process in which no file can grow past the
/// given size, the way a full disk refuses to let one grow: the system's
/// limit on file sizes needs no privilege and no file system of its own. The
/// checks may call MakeRoom. The child's failures are reported as the
/// parent's.
inline void RunWithNoRoomPast(rlim_t bytes, const std::function<void()> &checks)
{
	std::fflush(nullptr);
	const pid_t child = fork();
	if(child == 0)
	{
		// A write past the limit then fails with EFBIG instead of killing.
		signal(SIGXFSZ, SIG_IGN);
		const rlimit limit{bytes, RLIM_INFINITY};
		if(setrlimit(RLIMIT_FSIZE, &limit) != 0)
			_exit(2);
		checks();
		std::fflush(nullptr);
		_exit(testing::Test::HasFailure() ? 1 : 0);
	}
	int status = 0;
	EXPECT_EQ(waitpid(child, &status, 0), child);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the checks failed in the child, see above";
}

/// Inside RunWithNoRoomPast: files may grow again, as when the player frees
/// some space.
inline void MakeRoom()
{
	const rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
	ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

} // namespace engine::test
