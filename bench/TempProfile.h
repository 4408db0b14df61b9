#pragma once
// A profile in a fresh temporary folder, removed with it: benchmarks must
// not touch the player's own profile.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

class TempProfile {
public:
	TempProfile()
	{
		std::string pattern = (std::filesystem::temp_directory_path() / "march-bench-XXXXXX").string();
		if(mkdtemp(pattern.data()))
			folder = pattern;
	}
	~TempProfile()
	{
		std::error_code error;
		if(!folder.empty())
			std::filesystem::remove_all(folder, error);
	}
	TempProfile(const TempProfile &) = delete;
	TempProfile &operator=(const TempProfile &) = delete;

	bool Usable() const { return !folder.empty(); }
	std::filesystem::path Path() const { return folder / "profile.db"; }

private:
	std::filesystem::path folder;
};

} // namespace bench
