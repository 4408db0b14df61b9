#pragma once
// Files for the store tests: a fresh folder per test, so profiles never meet,
// and whole-file reads and writes for checking that a damaged profile is left
// exactly as it was found.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

} // namespace engine::test
