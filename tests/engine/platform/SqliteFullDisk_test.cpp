// The profile on a disk that runs full, as a phone's does, and reached
// through symbolic links. A full disk must never cost a stored byte or be
// taken for damage, and every path to one file must meet the one writer's
// lock.

#include "engine/core/Log.h"
#include "engine/platform/store/SqliteStore.h"
#include "RawDatabase.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine::test {
namespace {

constexpr std::size_t PageSize = 4096;
// SQLite remakes the "-shm" of a log it is the first to open, which a full
// disk has room for, since it frees the old one first; a size limit
// does not, so a limit below this stops the open itself.
constexpr std::size_t SharedMemoryBytes = 32768;
const std::vector<std::pair<std::string, int>> Progress = {{"AllLevels", 4}, {"LevelIndex", 1}, {"TotalCoin", 640}};

std::filesystem::path Side(const std::filesystem::path &path, const std::string &suffix)
{
	return path.string() + suffix;
}

// What a first session leaves when the disk fills during the checkpoint at
// its exit: the checkpoint wrote page 1, whose header already counts every
// page, and then found no room for the others, so the main file holds one
// page and the log, kept, holds them all. SQLite reads the two as sound.
void CheckpointStoppedByAFullDisk(const std::filesystem::path &path)
{
	std::string log;
	std::string shared;
	{
		SqliteStore store(path);
		ASSERT_TRUE(store.IsPersistent()) << store.Problem();
		for(const auto &[key, value] : Progress)
			store.SetInt(key, value);
		log = ReadBytes(Side(path, "-wal"));
		shared = ReadBytes(Side(path, "-shm"));
	}
	const std::string whole = ReadBytes(path);
	ASSERT_GT(whole.size(), PageSize) << "the profile is expected to hold more than its first page";
	ASSERT_GT(log.size(), SharedMemoryBytes) << "a limit that lets SQLite remake the -shm would let the log grow";
	WriteBytes(path, whole.substr(0, PageSize));
	WriteBytes(Side(path, "-wal"), log);
	WriteBytes(Side(path, "-shm"), shared);
	// Read-only, since closing a connection that may write would finish the
	// checkpoint.
	sqlite3 *raw = nullptr;
	ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
	sqlite3_stmt *check = nullptr;
	ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
	EXPECT_EQ(sqlite3_step(check), SQLITE_ROW);
	EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)), "ok");
	sqlite3_finalize(check);
	sqlite3_close(raw);
	ASSERT_EQ(std::filesystem::file_size(path), PageSize);
}

std::vector<std::string> Names(const std::filesystem::path &folder)
{
	std::vector<std::string> names;
	for(const auto &entry : std::filesystem::directory_iterator(folder))
		names.push_back(entry.path().filename().string());
	std::sort(names.begin(), names.end());
	return names;
}

TEST(SqliteStoreFullDisk, ProfileWhoseLogHoldsThePagesItsFileLacksIsSound)
{
	TempDir dir;
	const std::filesystem::path path = dir / "profile.db";
	CheckpointStoppedByAFullDisk(path);

	LogCapture capture;
	{
		SqliteStore store(path);
		ASSERT_TRUE(store.IsPersistent()) << store.Problem();
		EXPECT_TRUE(store.DamagedCopy().empty()) << "a sound profile was moved aside";
		for(const auto &[key, value] : Progress)
			EXPECT_EQ(store.GetInt(key), value) << key;
		store.SetInt("AllLevels", 5);
	}
	EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front().text;
	EXPECT_FALSE(std::filesystem::exists(dir / "profile.db.damaged-1"));
	SqliteStore reopened(path);
	EXPECT_EQ(reopened.GetInt("AllLevels"), 5);
	EXPECT_EQ(reopened.GetInt("TotalCoin"), 640);
}

// The same file at the next start with the disk still full: it is played,
// all of it stays, and the store can say that nothing is saved.
TEST(SqliteStoreFullDisk, SoundProfileOnAFullDiskIsPlayedAndKeptWhole)
{
	TempDir dir;
	const std::filesystem::path path = dir / "profile.db";
	CheckpointStoppedByAFullDisk(path);

	RunWithNoRoomPast(SharedMemoryBytes, [&] {
		LogCapture capture;
		SqliteStore store(path);
		ASSERT_TRUE(store.IsPersistent()) << store.Problem();
		EXPECT_FALSE(store.OutOfSpace());
		EXPECT_TRUE(store.DamagedCopy().empty());
		for(const auto &[key, value] : Progress)
			EXPECT_EQ(store.GetInt(key), value) << key;
		store.SetInt("AllLevels", 5);
		store.SetInt("TotalCoin", 840);
		EXPECT_TRUE(store.OutOfSpace());
		EXPECT_EQ(store.PendingWrites(), 2u);
		EXPECT_EQ(store.GetInt("AllLevels"), 5);
		const std::vector<LogCapture::Line> lines = capture.Lines();
		ASSERT_EQ(lines.size(), 1u);
		EXPECT_EQ(lines.front().level, spdlog::level::err);
		for(const std::string &part : {path.string(), std::string("no room"), std::string("File too large")})
			EXPECT_NE(lines.front().text.find(part), std::string::npos) << part << " not in: " << lines.front().text;
	});
	// The close may finish the checkpoint, which needs no more than the
	// limit; nothing else may be there.
	for(const std::string &name : Names(dir.Path()))
		EXPECT_TRUE(name == "profile.db" || name == "profile.db-wal" || name == "profile.db-shm") << name;

	LogCapture capture;
	SqliteStore roomAgain(path);
	ASSERT_TRUE(roomAgain.IsPersistent()) << roomAgain.Problem();
	for(const auto &[key, value] : Progress)
		EXPECT_EQ(roomAgain.GetInt(key), value) << key;
	roomAgain.SetInt("AllLevels", 5);
	EXPECT_FALSE(roomAgain.OutOfSpace());
	EXPECT_TRUE(capture.Lines().empty());
}

// Without its "-shm" the log needs room for a new one before SQLite reads it
// the usual way; the profile is still read, and nothing is left beside it.
TEST(SqliteStoreFullDisk, ProfileWhoseLogHasNoRoomForItsIndexIsStillRead)
{
	TempDir dir;
	const std::filesystem::path path = dir / "profile.db";
	CheckpointStoppedByAFullDisk(path);
	std::filesystem::remove(Side(path, "-shm"));
	const std::string file = ReadBytes(path);
	const std::string log = ReadBytes(Side(path, "-wal"));

	RunWithNoRoomPast(PageSize, [&] {
		LogCapture capture;
		SqliteStore store(path);
		EXPECT_FALSE(store.IsPersistent());
		EXPECT_TRUE(store.OutOfSpace());
		for(const auto &[key, value] : Progress)
			EXPECT_EQ(store.GetInt(key), value) << key;
		const std::vector<LogCapture::Line> lines = capture.Lines();
		ASSERT_EQ(lines.size(), 1u);
		for(const std::string &part : {path.string(), std::string("no room"), std::string("read without writing")})
			EXPECT_NE(lines.front().text.find(part), std::string::npos) << part << " not in: " << lines.front().text;
	});
	EXPECT_FALSE(std::filesystem::exists(Side(path, "-shm")));
	EXPECT_TRUE(ReadBytes(path) == file);
	EXPECT_TRUE(ReadBytes(Side(path, "-wal")) == log);

	SqliteStore roomAgain(path);
	ASSERT_TRUE(roomAgain.IsPersistent()) << roomAgain.Problem();
	EXPECT_EQ(roomAgain.GetInt("AllLevels"), 4);
}

// Writes that found no room are held, and the first write that finds room
// again takes them along and says so.
TEST(SqliteStoreFullDisk, WritesRefusedForLackOfRoomLandWithTheFirstThatFindsRoom)
{
	TempDir dir;
	const std::filesystem::path path = dir / "profile.db";
	CheckpointStoppedByAFullDisk(path);
	RunWithNoRoomPast(SharedMemoryBytes, [&] {
		LogCapture capture;
		SqliteStore store(path);
		ASSERT_TRUE(store.IsPersistent()) << store.Problem();
		{
			WriteGroup win(store);
			store.SetInt("AllLevels", 5);
			store.SetInt("TotalCoin", 200);
		}
		EXPECT_TRUE(store.OutOfSpace());
		MakeRoom();
		store.SetInt("Music", 1);
		EXPECT_FALSE(store.OutOfSpace());
		EXPECT_EQ(store.PendingWrites(), 0u);
		EXPECT_EQ(capture.Count("no room", spdlog::level::err), 1);
		EXPECT_EQ(capture.Count("room again", spdlog::level::info), 1);
		EXPECT_EQ(capture.Lines().size(), 2u);
	});
	SqliteStore reopened(path);
	EXPECT_EQ(reopened.GetInt("AllLevels"), 5);
	EXPECT_EQ(reopened.GetInt("TotalCoin"), 200);
	EXPECT_EQ(reopened.GetInt("Music"), 1);
}

TEST(SqliteStoreFullDisk, NewProfileOnAFullDiskRunsFromMemoryAndSaysWhy)
{
	TempDir dir;
	const std::filesystem::path path = dir / "profile.db";
	RunWithNoRoomPast(0, [&] {
		LogCapture capture;
		SqliteStore store(path);
		EXPECT_FALSE(store.IsPersistent());
		EXPECT_TRUE(store.OutOfSpace());
		EXPECT_NE(store.Problem().find("no room"), std::string::npos) << store.Problem();
		store.SetInt("AllLevels", 2);
		EXPECT_EQ(store.GetInt("AllLevels"), 2);
		ASSERT_EQ(capture.Lines().size(), 1u);
		EXPECT_NE(capture.Lines().front().text.find(path.string()), std::string::npos);
		EXPECT_NE(capture.Lines().front().text.find(store.Problem()), std::string::npos);
	});

	SqliteStore store(path);
	ASSERT_TRUE(store.IsPersistent()) << store.Problem();
	store.SetInt("AllLevels", 2);
	RawDatabase raw(path);
	EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'AllLevels'"), "2");
}

struct Link {
	std::string name;
	// Each link as its name and where it leads, made before either copy
	// opens the profile when early, else after the first one has.
	std::vector<std::pair<std::string, std::string>> links;
	bool early;
	std::string first;
	std::string second;
};

void PrintTo(const Link &link, std::ostream *out)
{
	*out << link.name;
}

class SqliteStoreLinks : public testing::TestWithParam<Link> {};

TEST_P(SqliteStoreLinks, SecondCopyThroughAnotherPathToTheFileSavesNothing)
{
	const Link &link = GetParam();
	TempDir dir;
	std::filesystem::create_directory(dir / "a");
	std::filesystem::create_directory(dir / "c");
	const auto MakeLinks = [&] {
		for(const auto &[name, target] : link.links)
			std::filesystem::create_symlink(target.front() == '/' ? dir.Path().string() + target : target, dir / name);
	};
	if(link.early)
		MakeLinks();
	SqliteStore first(dir / link.first);
	ASSERT_TRUE(first.IsPersistent()) << first.Problem();
	first.SetInt("AllLevels", 7);
	if(!link.early)
		MakeLinks();

	{
		SqliteStore second(dir / link.second);
		EXPECT_FALSE(second.IsPersistent()) << "two writers on one profile";
		EXPECT_NE(second.Problem().find("in use by another copy"), std::string::npos) << second.Problem();
		EXPECT_EQ(second.GetInt("AllLevels"), 7);
		second.SetInt("AllLevels", 4);
	}
	first.SetInt("TotalCoin", 900);
	RawDatabase raw(dir / "a" / "profile.db");
	EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'AllLevels'"), "7") << "progress went backwards";
	EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'TotalCoin'"), "900");
}

INSTANTIATE_TEST_SUITE_P(, SqliteStoreLinks,
	testing::Values(Link{"LinkToTheFile", {{"b", "/a/profile.db"}}, false, "a/profile.db", "b"},
		Link{"RelativeLink", {{"c/profile.db", "../a/profile.db"}}, false, "a/profile.db", "c/profile.db"},
		Link{"ChainOfLinks", {{"c/profile.db", "../b"}, {"b", "a/profile.db"}}, false, "a/profile.db", "c/profile.db"},
		// The first copy makes the file through the link.
		Link{"LinkToAFileNotMadeYet", {{"c/profile.db", "../a/profile.db"}}, true, "c/profile.db", "a/profile.db"},
		Link{"LinkedFolder", {{"b", "a"}}, false, "a/profile.db", "b/profile.db"}),
	[](const testing::TestParamInfo<Link> &param) { return param.param.name; });

// Moving the link aside would leave the damaged file's log beside it and
// put a plain file where the player's link was.
TEST(SqliteStoreLink, DamagedProfileBehindALinkIsReplacedBehindIt)
{
	TempDir dir;
	std::filesystem::create_directory(dir / "a");
	const std::filesystem::path file = dir / "a" / "profile.db";
	const std::filesystem::path link = dir / "profile.db";
	{
		RawDatabase raw(file);
		raw.Exec("CREATE TABLE prefs(key TEXT, kind TEXT NOT NULL, value NOT NULL);"
			"INSERT INTO prefs VALUES('MapIndex', 'int', 1), ('TotalCoin', 'int', 640), ('MapIndex', 'int', 2);");
	}
	const std::string bytes = ReadBytes(file);
	std::filesystem::create_symlink(file, link);
	{
		SqliteStore store(link);
		ASSERT_TRUE(store.IsPersistent()) << store.Problem();
		EXPECT_EQ(store.DamagedCopy(), dir / "a" / "profile.db.damaged-1");
		store.SetInt("MapIndex", 3);
	}
	EXPECT_TRUE(std::filesystem::is_symlink(link));
	EXPECT_EQ(ReadBytes(dir / "a" / "profile.db.damaged-1"), bytes);
	RawDatabase raw(file);
	EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
	EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'MapIndex'"), "3");
	EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'TotalCoin'"), "640");
}

} // namespace
} // namespace engine::test
