// Every input a fuzzer once crashed on, replayed through the same entry
// point, so a fixed fault stays fixed; and that the targets reach the game's
// own content and receivers, not stand-ins.
#include "fuzz/FuzzTargets.h"
#include "fuzz/FuzzWindowTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using Entry = int (*)(const std::uint8_t *, std::size_t);

// Each file is one call to the target, so a failure points at a single input. The folder has to
// exist, because the directory iterator throws on a missing one.
void Replay(const char *folder, Entry entry)
{
	std::filesystem::path dir = std::filesystem::path(MARCH_SOURCE_DIR) / "fuzz" / "regressions" / folder;
	int replayed = 0;
	for(const auto &file : std::filesystem::directory_iterator(dir))
	{
		// A placeholder that keeps an empty folder in the source tree is not an input; counting it
		// would let a folder without inputs pass the check at the end.
		if(!file.is_regular_file() || file.path().filename() == ".keep")
			continue;
		std::ifstream in(file.path(), std::ios::binary);
		// The extra parentheses around the first iterator stop the line from being parsed as a
		// function declaration. An empty file gives a size of 0, and is replayed too.
		std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		SCOPED_TRACE(file.path().string());
		EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()), 0);
		++replayed;
	}
	// Without this, a folder with no inputs would pass, since the loop would make no check.
	EXPECT_GT(replayed, 0) << "each target keeps at least its seed input";
}

} // namespace

TEST(FuzzRegressions, Content) { Replay("content", FuzzContent); }
TEST(FuzzRegressions, IntList) { Replay("intlist", FuzzIntList); }
TEST(FuzzRegressions, InputScript) { Replay("input_script", FuzzInputScript); }
TEST(FuzzRegressions, NativeMessages) { Replay("native_messages", FuzzNativeMessages); }
TEST(FuzzRegressions, Art) { Replay("art", FuzzArt); }
TEST(FuzzRegressions, Sound) { Replay("sound", FuzzSound); }
TEST(FuzzRegressions, WindowFile) { Replay("window_file", FuzzWindowFile); }
TEST(FuzzRegressions, OfflineTime) { Replay("offline_time", FuzzOfflineTime); }

namespace {

// A file that cannot be opened gives an empty string and no error, so the caller's expectation has
// to notice a renamed or lost seed.
std::string Kept(const char *folder, const char *name)
{
	std::ifstream in(std::filesystem::path(MARCH_SOURCE_DIR) / "fuzz" / "regressions" / folder / name, std::ios::binary);
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(FuzzTargets, TheContentTargetBuildsTheShippedPrefabs)
{
	// Two area copies and the palette: each area alone has a dozen objects.
	std::string seed = Kept("content", "seed-prefabs");
	// Two areas of about a dozen objects make about 24, so more than 20 needs both copies to be
	// built; one alone falls short.
	EXPECT_GT(FuzzContentObjects(reinterpret_cast<const std::uint8_t *>(seed.data()), seed.size()), 20u);
}

TEST(FuzzTargets, TheMessageTargetReachesTheGamesOwnReceivers)
{
	const auto receivers = FuzzNativeReceivers();
	for(const auto &expected : std::vector<std::pair<std::string, std::string>>{{"MyADManager", "RewardEarnCoin"},
			{"MyADManager", "PassiveOfflinePanel"}, {"MyADManager", "AttackToRivalPlayers"}, {"EmailLabel", "setEmail"}})
		EXPECT_NE(std::find(receivers.begin(), receivers.end(), expected), receivers.end())
			<< expected.first << "." << expected.second;
	EXPECT_LT(receivers.size(), 126u) << "a record's lead byte can pick each of them";
}

TEST(FuzzTargets, TheArtTargetDrawsArtEveryWayTheWindowDoes)
{
	// Whole at two scales, and cut to the output when zoomed.
	std::string svg = Kept("art", "seed-svg-crop");
	FuzzArtWork work = FuzzArtDrawn(reinterpret_cast<const std::uint8_t *>(svg.data()), svg.size());
	// Two whole drawings and one cut drawing make the 3.
	EXPECT_GE(work.rasterised, 3);
	EXPECT_GE(work.turnedSheets, 1) << "a crowd of it turned";
	std::string png = Kept("art", "seed-png");
	EXPECT_GE(FuzzArtDrawn(reinterpret_cast<const std::uint8_t *>(png.data()), png.size()).rasterised, 1);
}
