// The real game on a phone whose storage has run full. A full disk may stop
// the game saving; it must never cost what was stored, never pass for a
// damaged profile, and the game must say why nothing is saved.
#include "ProfileFile.h"
#include "Program.h"

#include "engine/platform/store/SqliteStore.h"

#include <gtest/gtest.h>

using namespace reliability;

namespace {

class FullDisk : public Scratch {};

constexpr std::size_t PageSize = 4096;
// SQLite remakes the "-shm" of a log it is the first to open; a full disk
// has room for that, since the old one is freed first, a size limit has
// not, so the limit leaves it its room.
constexpr rlim_t RoomForTheSharedMemory = 32768;

std::vector<std::string> Matches(const std::filesystem::path &profile, int matches)
{
	return {"--headless", "--autoplay", std::to_string(matches), "--seed", "7", "--log-level", "warn", "--profile",
		profile.string()};
}

std::string Bytes(const std::filesystem::path &file)
{
	return ProfileFile(file).Bytes();
}

void Write(const std::filesystem::path &file, const std::string &bytes)
{
	std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

// A first session's exit: the checkpoint wrote page 1, whose header counts
// every page, and the disk filled before the rest, so the main file holds one
// page and the log keeps them all.
TEST_F(FullDisk, ACheckpointStoppedAtTheExitCostsNoProgressAndIsNoDamage)
{
	const std::filesystem::path path = dir / "profile.db";
	std::string log;
	std::string shared;
	{
		engine::SqliteStore store(path);
		ASSERT_TRUE(store.IsPersistent()) << store.Problem();
		for(const auto &[key, value] : {std::pair{"AllLevels", 4}, {"LevelIndex", 1}, {"MapIndex", 0}, {"TotalCoin", 800}})
			store.SetInt(key, value);
		log = Bytes(path.string() + "-wal");
		shared = Bytes(path.string() + "-shm");
	}
	ASSERT_GT(log.size(), RoomForTheSharedMemory) << "the log must be past the limit, or it could grow";
	Write(path, Bytes(path).substr(0, PageSize));
	Write(path.string() + "-wal", log);
	Write(path.string() + "-shm", shared);

	RunOptions full;
	full.fileSizeLimit = RoomForTheSharedMemory;
	const Finished stillFull = RunProgram(Matches(path, 1), full);
	EXPECT_EQ(stillFull.exitCode, 0) << stillFull.err;
	EXPECT_NE(stillFull.out.find("match 1: level 4 map 1 level-in-map 0"), std::string::npos) << stillFull.out;
	ASSERT_FALSE(stillFull.Problems().empty()) << "nothing said that the game is not saved";
	for(const std::string &line : stillFull.Problems())
	{
		EXPECT_NE(line.find(path.string()), std::string::npos) << line;
		EXPECT_NE(line.find("no room"), std::string::npos) << line;
		EXPECT_EQ(line.find("damaged"), std::string::npos) << line;
	}
	EXPECT_FALSE(std::filesystem::exists(dir / "profile.db.damaged-1"));

	const Finished roomAgain = RunProgram(Matches(path, 1));
	EXPECT_EQ(roomAgain.exitCode, 0) << roomAgain.err;
	EXPECT_NE(roomAgain.out.find("match 1: level 4 map 1 level-in-map 0"), std::string::npos) << roomAgain.out;
	EXPECT_TRUE(roomAgain.Problems().empty()) << roomAgain.err;
	EXPECT_FALSE(std::filesystem::exists(dir / "profile.db.damaged-1"));
	EXPECT_EQ(ProfileFile(path).Integrity(), "ok");
}

// A damaged profile with no room for its sound copy stays where it is, whole,
// and is played from memory; with room again it goes aside as usual.
TEST_F(FullDisk, ADamagedProfileWithNoRoomForItsCopyStaysWholeAndIsPlayed)
{
	ProfileFile profile(dir / "profile.db");
	// A table some tool made without the key constraint, holding a key twice.
	profile.Exec("CREATE TABLE prefs(key TEXT, kind TEXT NOT NULL, value NOT NULL);"
		"INSERT INTO prefs VALUES('AllLevels', 'int', 3), ('LevelIndex', 'int', 0), ('MapIndex', 'int', 2),"
		" ('TotalCoin', 'int', 500), ('AllLevels', 'int', 3);");
	const std::string bytes = profile.Bytes();

	RunOptions full;
	full.fileSizeLimit = PageSize;
	const Finished stillFull = RunProgram(Matches(profile.Path(), 2), full);
	EXPECT_EQ(stillFull.exitCode, 0) << stillFull.err;
	EXPECT_NE(stillFull.out.find("match 1: level 3 map 0 level-in-map 2"), std::string::npos) << stillFull.out;
	EXPECT_NE(stillFull.out.find("summary: 2 matches"), std::string::npos) << stillFull.out;
	const std::vector<std::string> problems = stillFull.Problems();
	ASSERT_EQ(problems.size(), 1u) << stillFull.err;
	for(const std::string &part : {profile.Path().string(), std::string("more than one row"), std::string("no room")})
		EXPECT_NE(problems.front().find(part), std::string::npos) << part << " not in: " << problems.front();
	EXPECT_TRUE(profile.Bytes() == bytes) << "the damaged profile was changed";
	for(const auto &entry : std::filesystem::directory_iterator(dir))
		EXPECT_EQ(entry.path().filename(), "profile.db") << "left beside the profile";

	const Finished roomAgain = RunProgram(Matches(profile.Path(), 1));
	EXPECT_EQ(roomAgain.exitCode, 0) << roomAgain.err;
	EXPECT_NE(roomAgain.out.find("match 1: level 3 map 0 level-in-map 2"), std::string::npos) << roomAgain.out;
	EXPECT_TRUE(Bytes(dir / "profile.db.damaged-1") == bytes);
	EXPECT_EQ(profile.Integrity(), "ok");
}
