// Every input a fuzzer once crashed on, replayed through the same entry
// point, so a fixed fault stays fixed.
#include "fuzz/FuzzTargets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using Entry = int (*)(const std::uint8_t *, std::size_t);

void Replay(const char *folder, Entry entry)
{
	std::filesystem::path dir = std::filesystem::path(MARCH_SOURCE_DIR) / "fuzz" / "regressions" / folder;
	int replayed = 0;
	for(const auto &file : std::filesystem::directory_iterator(dir))
	{
		if(!file.is_regular_file() || file.path().filename() == ".keep")
			continue;
		std::ifstream in(file.path(), std::ios::binary);
		std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		SCOPED_TRACE(file.path().string());
		EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()), 0);
		++replayed;
	}
	EXPECT_GT(replayed, 0) << "each target keeps at least its seed input";
}

} // namespace

TEST(FuzzRegressions, Content) { Replay("content", FuzzContent); }
TEST(FuzzRegressions, IntList) { Replay("intlist", FuzzIntList); }
TEST(FuzzRegressions, InputScript) { Replay("input_script", FuzzInputScript); }
TEST(FuzzRegressions, NativeMessages) { Replay("native_messages", FuzzNativeMessages); }
