// The profile against what a player's machine does to it: another program
// holding the file busy, a damaged file, a run that could only read it, a
// folder that cannot be written, a second copy of the game. Each case goes
// through the real SqliteStore and checks the file itself afterwards.

#include "engine/core/Log.h"
#include "engine/platform/store/SqliteStore.h"
#include "RawDatabase.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine::test {
namespace {

// Counts the sleeps of every SQLite connection opened while it lives. A busy
// timeout waits by sleeping, so none may happen while the game writes.
class SleepCounter {
public:
	SleepCounter() : real(sqlite3_vfs_find(nullptr)), counting(*real)
	{
		counting.zName = "march-counting";
		counting.pNext = nullptr;
		counting.xSleep = [](sqlite3_vfs *, int microseconds) {
			++sleeps;
			return base->xSleep(base, microseconds);
		};
		base = real;
		sleeps = 0;
		sqlite3_vfs_register(&counting, 1);
	}
	~SleepCounter() { sqlite3_vfs_unregister(&counting); }
	SleepCounter(const SleepCounter &) = delete;
	SleepCounter &operator=(const SleepCounter &) = delete;

	int Sleeps() const { return sleeps; }

private:
	static inline sqlite3_vfs *base = nullptr;
	static inline int sleeps = 0;
	sqlite3_vfs *real;
	sqlite3_vfs counting;
};

std::string Stored(const std::filesystem::path &path, const std::string &key)
{
	RawDatabase raw(path);
	return raw.Text("SELECT value FROM prefs WHERE key = ?1", key);
}

class SqliteStoreBusy : public testing::TestWithParam<bool> {};

TEST_P(SqliteStoreBusy, WritesWhileAnotherProgramHoldsTheFileAreKeptAndLandAsOneGroup)
{
	TempDir dir;
	const std::filesystem::path path = dir / "profile.db";
	SleepCounter counter;
	int commits = 0;
	SqliteStore::Options options;
	options.wal = GetParam();
	options.onCommitted = [&commits] { ++commits; };
	SqliteStore store(path, options);
	ASSERT_TRUE(store.IsPersistent()) << store.Problem();
	store.SetInt("TotalCoin", 500);
	ASSERT_EQ(commits, 1);

	RawDatabase other(path);
	other.Exec("BEGIN IMMEDIATE");
	LogCapture capture;
	{
		WriteGroup purchase(store);
		store.SetInt("TotalCoin", 450);
		store.SetInt("SULevel", 2);
	}
	store.SetInt("Music", 1);
	store.RetryPendingWrites();
	EXPECT_EQ(counter.Sleeps(), 0) << "a write waited for the busy file";
	EXPECT_EQ(store.PendingWrites(), 3u);
	EXPECT_EQ(store.GetInt("TotalCoin"), 450);
	EXPECT_EQ(commits, 1);
	EXPECT_EQ(capture.Count("busy"), 1);
	EXPECT_EQ(capture.Lines().size(), 1u);
	EXPECT_EQ(Stored(path, "TotalCoin"), "500") << "the purchase reached the file in part";

	other.Exec("COMMIT");
	store.RetryPendingWrites();
	EXPECT_EQ(store.PendingWrites(), 0u);
	EXPECT_EQ(commits, 2) << "what was held back is one commit";
	EXPECT_EQ(Stored(path, "TotalCoin"), "450");
	EXPECT_EQ(Stored(path, "SULevel"), "2");
	EXPECT_EQ(Stored(path, "Music"), "1");
	// Still only the one warning: the retry that wrote them is no problem.
	EXPECT_EQ(capture.Count(path.string()), 1);
}

INSTANTIATE_TEST_SUITE_P(, SqliteStoreBusy, testing::Values(true, false),
	[](const testing::TestParamInfo<bool> &param) { return param.param ? "Wal" : "RollbackJournal"; });

TEST(SqliteStoreOptions, EachCommitIsReportedOnceAndTheJournalIsAsAsked)
{
	for(const bool wal : {true, false})
	{
		SCOPED_TRACE(wal ? "wal" : "rollback journal");
		TempDir dir;
		const std::filesystem::path path = dir / "profile.db";
		int commits = 0;
		SqliteStore::Options options;
		options.wal = wal;
		options.onCommitted = [&commits] { ++commits; };
		{
			SqliteStore store(path, options);
			ASSERT_TRUE(store.IsPersistent()) << store.Problem();
			const std::vector<std::pair<std::string, std::function<void()>>> steps = {
				{"a write", [&] { store.SetInt("a", 1); }},
				{"a delete", [&] { store.DeleteKey("a"); }},
				{"reads", [&] { (void)store.GetInt("a"); (void)store.HasKey("a"); }},
				{"nested groups", [&] {
					WriteGroup outer(store);
					store.SetInt("b", 2);
					WriteGroup inner(store);
					store.SetFloat("c", 0.5f);
					store.SetString("d", "x");
				}},
				{"delete all", [&] { store.DeleteAll(); }},
			};
			const std::vector<int> expected = {1, 1, 0, 1, 1};
			for(std::size_t i = 0; i < steps.size(); ++i)
			{
				const int before = commits;
				steps[i].second();
				EXPECT_EQ(commits - before, expected[i]) << steps[i].first;
			}
			store.SetInt("kept", 7);
			RawDatabase raw(path);
			EXPECT_EQ(raw.Text("PRAGMA journal_mode"), wal ? "wal" : "delete");
		}
		EXPECT_EQ(SqliteStore(path).GetInt("kept"), 7);
	}
}

// A file a damaged disk or an interrupted copy could leave; the values it
// still holds are the ones the store must carry over.
struct Damage {
	std::string name;
	std::function<void(const std::filesystem::path &)> make;
	// A word of the damage that the log line must give.
	std::string reported;
	std::vector<std::pair<std::string, int>> values;
};

void PrintTo(const Damage &damage, std::ostream *out)
{
	*out << damage.name;
}

constexpr const char *PrefsTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL"
	" CHECK (kind IN ('int','float','string')), value NOT NULL);";
constexpr std::size_t PageSize = 4096;

// The key index as it was before the last two rows: what a write that
// reached the table but not its index leaves.
void StaleKeyIndex(const std::filesystem::path &path)
{
	std::string indexPage;
	int root = 0;
	{
		RawDatabase raw(path);
		raw.Exec(std::string(PrefsTable) + "INSERT INTO prefs VALUES('Music', 'int', 1), ('Sound', 'int', 0);");
		root = std::stoi(raw.Text("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'"));
	}
	indexPage = ReadBytes(path).substr(static_cast<std::size_t>(root - 1) * PageSize, PageSize);
	{
		RawDatabase raw(path);
		raw.Exec("INSERT INTO prefs VALUES('MapIndex', 'int', 2), ('TotalCoin', 'int', 640);");
	}
	std::string bytes = ReadBytes(path);
	bytes.replace(static_cast<std::size_t>(root - 1) * PageSize, PageSize, indexPage);
	WriteBytes(path, bytes);
}

// The last page, the key index, cut off.
void CutAtAPageBoundary(const std::filesystem::path &path)
{
	{
		RawDatabase raw(path);
		raw.Exec(std::string(PrefsTable) + "INSERT INTO prefs VALUES('MapIndex', 'int', 2), ('TotalCoin', 'int', 640);");
	}
	std::filesystem::resize_file(path, 2 * PageSize);
}

// A table some tool made without the key constraint.
void KeyStoredTwice(const std::filesystem::path &path)
{
	RawDatabase raw(path);
	raw.Exec("CREATE TABLE prefs(key TEXT, kind TEXT NOT NULL, value NOT NULL);"
		"INSERT INTO prefs VALUES('MapIndex', 'int', 1), ('TotalCoin', 'int', 640), ('MapIndex', 'int', 2);");
}

class SqliteStoreDamage : public testing::TestWithParam<Damage> {};

TEST_P(SqliteStoreDamage, DamagedFileIsKeptAsideAndWhatItHoldsGoesOnInASoundOne)
{
	const Damage &damage = GetParam();
	TempDir dir;
	const std::filesystem::path path = dir / "profile.db";
	damage.make(path);
	const std::string bytes = ReadBytes(path);
	const std::filesystem::path aside = dir / "profile.db.damaged-1";

	LogCapture capture;
	{
		SqliteStore store(path);
		ASSERT_TRUE(store.IsPersistent()) << store.Problem();
		EXPECT_EQ(store.DamagedCopy(), aside);
		for(const auto &[key, value] : damage.values)
			EXPECT_EQ(store.GetInt(key, -1), value) << key;
		store.SetInt("MapIndex", 3);
	}
	const std::vector<LogCapture::Line> lines = capture.Lines();
	ASSERT_EQ(lines.size(), 1u);
	EXPECT_EQ(lines.front().level, spdlog::level::err);
	for(const std::string &part : {path.string(), aside.string(), damage.reported})
		EXPECT_NE(lines.front().text.find(part), std::string::npos) << part << " not in: " << lines.front().text;

	ASSERT_TRUE(std::filesystem::exists(aside));
	EXPECT_EQ(ReadBytes(aside), bytes) << "the damaged file was changed";
	{
		RawDatabase raw(path);
		EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
		EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs NOT INDEXED WHERE key = 'MapIndex'"), "1");
	}
	capture.Clear();
	SqliteStore reopened(path);
	EXPECT_TRUE(reopened.IsPersistent());
	EXPECT_TRUE(reopened.DamagedCopy().empty());
	EXPECT_EQ(reopened.GetInt("MapIndex"), 3);
	for(const auto &[key, value] : damage.values)
	{
		if(key != "MapIndex")
		{
			EXPECT_EQ(reopened.GetInt(key, -1), value) << key;
		}
	}
	EXPECT_TRUE(capture.Lines().empty());
}

// A full disk has no room for the sound copy: moving the damaged file aside
// first would leave no profile, and the next start would begin the game
// again at its first level.
TEST_P(SqliteStoreDamage, WithNoRoomForASoundCopyTheDamagedFileStaysWholeWhereItIs)
{
	const Damage &damage = GetParam();
	TempDir dir;
	const std::filesystem::path path = dir / "profile.db";
	damage.make(path);
	const std::string bytes = ReadBytes(path);

	RunWithNoRoomPast(PageSize, [&] {
		LogCapture capture;
		SqliteStore store(path);
		EXPECT_FALSE(store.IsPersistent());
		EXPECT_TRUE(store.OutOfSpace());
		EXPECT_TRUE(store.DamagedCopy().empty());
		for(const auto &[key, value] : damage.values)
			EXPECT_EQ(store.GetInt(key, -1), value) << key;
		store.SetInt("MapIndex", 3);
		EXPECT_EQ(store.GetInt("MapIndex"), 3);
		const std::vector<LogCapture::Line> lines = capture.Lines();
		ASSERT_EQ(lines.size(), 1u);
		EXPECT_EQ(lines.front().level, spdlog::level::err);
		for(const std::string &part : {path.string(), damage.reported, std::string("no room")})
			EXPECT_NE(lines.front().text.find(part), std::string::npos) << part << " not in: " << lines.front().text;
	});
	EXPECT_TRUE(ReadBytes(path) == bytes) << "the damaged file was changed";
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "files were left beside it";

	// With room again it goes aside as it would have.
	SqliteStore store(path);
	EXPECT_EQ(store.DamagedCopy(), dir / "profile.db.damaged-1");
	EXPECT_EQ(ReadBytes(store.DamagedCopy()), bytes);
}

INSTANTIATE_TEST_SUITE_P(, SqliteStoreDamage,
	testing::Values(Damage{"StaleKeyIndex", StaleKeyIndex, "missing from index",
						{{"Music", 1}, {"Sound", 0}, {"MapIndex", 2}, {"TotalCoin", 640}}},
		// SQLite reads nothing of a file shorter than its header says.
		Damage{"CutAtAPageBoundary", CutAtAPageBoundary, "header counts 3 pages", {}},
		Damage{"KeyStoredTwice", KeyStoredTwice, "more than one row", {{"MapIndex", 2}, {"TotalCoin", 640}}}),
	[](const testing::TestParamInfo<Damage> &param) { return param.param.name; });

TEST(SqliteStore, SecondCopyOnOneProfileReadsItAndSavesNothing)
{
	TempDir dir;
	const std::filesystem::path path = dir / "profile.db";
	SqliteStore first(path);
	ASSERT_TRUE(first.IsPersistent()) << first.Problem();
	first.SetInt("TotalCoin", 300);

	LogCapture capture;
	{
		SqliteStore second(path);
		EXPECT_FALSE(second.IsPersistent());
		EXPECT_NE(second.Problem().find("in use by another copy"), std::string::npos) << second.Problem();
		EXPECT_EQ(second.GetInt("TotalCoin"), 300);
		second.SetInt("TotalCoin", 999);
		second.SetInt("Stray", 1);
		EXPECT_EQ(second.GetInt("TotalCoin"), 999);
	}
	ASSERT_EQ(capture.Lines().size(), 1u);
	EXPECT_NE(capture.Lines().front().text.find(path.string()), std::string::npos);

	first.SetInt("SULevel", 2);
	EXPECT_EQ(Stored(path, "TotalCoin"), "300");
	EXPECT_EQ(Stored(path, "SULevel"), "2");
	EXPECT_EQ(Stored(path, "Stray"), "");
}

// Runs the checks in a child process as an ordinary user that owns the
// folder, so file modes bind even when the tests run as root. False when
// that is impossible here, for the caller to skip.
bool RunAsOwner(const std::filesystem::path &folder, const std::function<void()> &checks)
{
	constexpr int cannotSwitch = 77;
	constexpr uid_t nobody = 65534;
	if(geteuid() == 0 && chown(folder.c_str(), nobody, nobody) != 0)
		return false;
	std::fflush(nullptr);
	const pid_t child = fork();
	if(child == 0)
	{
		if(geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
			_exit(cannotSwitch);
		if(access(folder.c_str(), R_OK | W_OK | X_OK) != 0)
			_exit(cannotSwitch);
		checks();
		std::fflush(nullptr);
		_exit(testing::Test::HasFailure() ? 1 : 0);
	}
	int status = 0;
	EXPECT_EQ(waitpid(child, &status, 0), child);
	if(WIFEXITED(status) && WEXITSTATUS(status) == cannotSwitch)
		return false;
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the checks failed in the child, see above";
	return true;
}

TEST(SqliteStore, ReadOnlyRunLeavesNothingThatStopsLaterWrites)
{
	TempDir dir;
	const std::filesystem::path path = dir / "profile.db";
	const bool ran = RunAsOwner(dir.Path(), [&] {
		SqliteStore(path).SetInt("level", 41);
		ASSERT_EQ(chmod(path.c_str(), 0444), 0);
		// Every start says so, not only the first.
		for(int start = 0; start < 2; ++start)
		{
			LogCapture capture;
			SqliteStore readOnly(path);
			EXPECT_FALSE(readOnly.IsPersistent());
			EXPECT_EQ(readOnly.GetInt("level"), 41);
			EXPECT_EQ(capture.Count(path.string(), spdlog::level::err), 1);
		}
		for(const char *suffix : {"-shm", "-wal"})
			EXPECT_FALSE(std::filesystem::exists(path.string() + suffix)) << suffix << " left beside the profile";

		ASSERT_EQ(chmod(path.c_str(), 0644), 0);
		{
			LogCapture capture;
			SqliteStore writable(path);
			EXPECT_TRUE(writable.IsPersistent()) << writable.Problem();
			writable.SetInt("level", 42);
			EXPECT_TRUE(capture.Lines().empty());
		}
		EXPECT_EQ(SqliteStore(path).GetInt("level"), 42);
	});
	if(!ran)
		GTEST_SKIP() << "cannot run as an ordinary user here";
}

// An older build's read-only run left a "-shm" that its owner cannot write;
// the profile is writable again, and so must its writes be.
TEST(SqliteStore, ReadOnlySharedMemoryFileLeftBesideTheProfileStopsNoWrite)
{
	TempDir dir;
	const std::filesystem::path path = dir / "profile.db";
	const std::filesystem::path shm = path.string() + "-shm";
	const bool ran = RunAsOwner(dir.Path(), [&] {
		SqliteStore(path).SetInt("level", 41);
		WriteBytes(shm, std::string(32768, '\0'));
		ASSERT_EQ(chmod(shm.c_str(), 0444), 0);
		{
			SqliteStore store(path);
			ASSERT_TRUE(store.IsPersistent()) << store.Problem();
			EXPECT_EQ(store.GetInt("level"), 41);
			store.SetInt("level", 42);
		}
		EXPECT_EQ(Stored(path, "level"), "42");
	});
	if(!ran)
		GTEST_SKIP() << "cannot run as an ordinary user here";
}

} // namespace
} // namespace engine::test
