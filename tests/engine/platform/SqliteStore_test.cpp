// The SQLite profile on its own: the file it leaves for other tools and later
// versions, rows it did not write, and files it cannot use. Whatever goes
// wrong, the game keeps running and the file keeps every byte it had.

#include "engine/core/Log.h"
#include "engine/platform/store/SqliteStore.h"
#include "RawDatabase.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::test {
namespace {

// Each case drives a real SqliteStore on a file in its own temporary folder, then judges the
// result from outside through a raw connection, a byte comparison or a second store. Two helpers
// carry the unusable files: ExpectWorksFromMemory puts a path through one fixed round of reads,
// writes and deletes, and RunWithoutWriteAccess runs such checks in a forked child without root's
// rights. Several stores live in an inner scope so that they are closed before the file is
// examined. The three defaults are values that no test stores, so getting one back proves that
// nothing was read.
constexpr int intDefault = -7;
constexpr float floatDefault = -7.5f;
const std::string stringDefault = "default";

TEST(SqliteStore, FileHoldsTheProfileTableWithOneTypedRowPerKey)
{
	TempDir dir;
	// Neither folder exists yet. SQLite creates a file but not its parent folders, so the store
	// has to make both first.
	const std::filesystem::path path = dir / "missing" / "folders" / "profile.db";
	{
		SqliteStore store(path);
		ASSERT_TRUE(store.IsPersistent()) << store.Problem();
		store.SetInt("coins", 12);
		store.SetFloat("volume", 0.25f);
		store.SetString("name", "Ada");
	}

	RawDatabase raw(path);
	// SQLite keeps the text of the column list as it was written, so even a change of spacing in
	// the store's statement fails here.
	EXPECT_EQ(raw.Text("SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
		"CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL"
		" CHECK (kind IN ('int','float','string')), value NOT NULL)");
	// WAL mode is recorded in the file itself, which is why a fresh connection sees it after the
	// store has closed.
	EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
	// The columns are key, kind, SQLite storage class and value as text. 0.25 is exact in binary,
	// so widening the float to a double adds no stray digits.
	const std::vector<std::vector<std::string>> rows = {
		{"coins", "int", "integer", "12"},
		{"volume", "float", "real", "0.25"},
		{"name", "string", "text", "Ada"},
	};
	for(const auto &row : rows)
	{
		EXPECT_EQ(raw.Text("SELECT kind FROM prefs WHERE key = ?1", row[0]), row[1]);
		EXPECT_EQ(raw.Text("SELECT typeof(value) FROM prefs WHERE key = ?1", row[0]), row[2]);
		EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = ?1", row[0]), row[3]);
	}
	EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs"), "3");
}

// Rows another tool or version left behind, in a table without our CHECK so
// that unknown kinds can exist too.
TEST(SqliteStore, RowsThatDoNotMatchTheirKindReadAsTheDefaultWithOneWarning)
{
	TempDir dir;
	const std::filesystem::path path = dir / "profile.db";
	{
		RawDatabase raw(path);
		// The value column has no declared type, so SQLite converts nothing and each value keeps
		// the class written here. The numbers sit around the limits: -2147483649 is one below the
		// lowest int, and 1e300 is beyond a float. hex() gives two characters per byte, so 32768
		// zero bytes become the 65536 characters still accepted, and 32769 become 65538, which are
		// refused.
		raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL);"
			"INSERT INTO prefs VALUES"
			"('text in int', 'int', 'twelve'), ('too big', 'int', 5000000000), ('too small', 'int', -2147483649),"
			"('real in int', 'int', 2.5), ('text in float', 'float', 'fast'), ('huge float', 'float', 1e300),"
			"('number in string', 'string', 42), ('blob in string', 'string', x'00ff'), ('unknown kind', 'bool', 1),"
			"('lowest int', 'int', -2147483648), ('whole float', 'float', 3), ('plain', 'string', 'ok'),"
			"('longest text', 'string', replace(hex(zeroblob(32768)), '0', 'x')),"
			"('too long text', 'string', replace(hex(zeroblob(32769)), '0', 'x'));");
	}
	const std::vector<std::string> badKeys = {"text in int", "too big", "too small", "real in int",
		"text in float", "huge float", "number in string", "blob in string", "unknown kind", "too long text"};

	// Installed before the store opens, so a warning given while loading counts as much as one
	// given on a read.
	LogCapture capture;
	SqliteStore store(path);
	ASSERT_TRUE(store.IsPersistent()) << store.Problem();
	EXPECT_EQ(store.GetInt("lowest int", intDefault), INT_MIN);
	// A whole number in a float row is accepted and widened, unlike 2.5 in an int row, which is
	// refused.
	EXPECT_EQ(store.GetFloat("whole float", floatDefault), 3.f);
	EXPECT_EQ(store.GetString("plain", stringDefault), "ok");
	EXPECT_EQ(store.GetString("longest text", stringDefault), std::string(65536, 'x'));
	for(const std::string &key : badKeys)
	{
		// Nine reads per key, through the getters of other kinds as well, must add up to a single
		// warning, or a game reading each frame would flood the log.
		for(int frame = 0; frame < 3; ++frame)
		{
			EXPECT_TRUE(store.HasKey(key)) << key;
			EXPECT_EQ(store.GetInt(key, intDefault), intDefault) << key;
			EXPECT_EQ(store.GetFloat(key, floatDefault), floatDefault) << key;
			EXPECT_EQ(store.GetString(key, stringDefault), stringDefault) << key;
		}
		EXPECT_EQ(capture.Count("'" + key + "'"), 1) << key;
	}
	// Ten bad keys and ten lines: the good rows above logged nothing.
	EXPECT_EQ(capture.Lines().size(), badKeys.size());

	// A good write replaces a bad row, in the file as well.
	store.SetInt("too big", 1);
	EXPECT_EQ(SqliteStore(path).GetInt("too big", intDefault), 1);
}

TEST(SqliteStore, FailedWriteIsLoggedOnceAndKeptForTheSession)
{
	TempDir dir;
	const std::filesystem::path path = dir / "profile.db";
	SqliteStore(path).SetInt("locked", 1);
	{
		RawDatabase raw(path);
		// Both triggers are needed because a write to an existing key may arrive as an insert or
		// as an update. The WHEN clause leaves other keys writable, and the ABORT text is what the
		// log line must repeat.
		raw.Exec("CREATE TRIGGER refuseInsert BEFORE INSERT ON prefs WHEN NEW.key = 'locked'"
			" BEGIN SELECT RAISE(ABORT, 'refused by test'); END;"
			"CREATE TRIGGER refuseUpdate BEFORE UPDATE ON prefs WHEN NEW.key = 'locked'"
			" BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
	}

	LogCapture capture;
	{
		SqliteStore store(path);
		ASSERT_TRUE(store.IsPersistent()) << store.Problem();
		for(int value = 2; value < 5; ++value)
			store.SetInt("locked", value);
		// A different key must still reach the file after three refused writes.
		store.SetInt("free", 3);
		EXPECT_EQ(store.GetInt("locked"), 4);
		EXPECT_EQ(capture.Count("'locked'"), 1);
		EXPECT_EQ(capture.Count("refused by test"), 1);
		EXPECT_EQ(capture.Lines().size(), 1u);
	}
	// The session saw 4, but the file still has the 1 stored before the triggers existed.
	SqliteStore reopened(path);
	EXPECT_EQ(reopened.GetInt("locked"), 1);
	EXPECT_EQ(reopened.GetInt("free"), 3);
}

// Opens the damaged path, uses the store, and checks it said so exactly once.
void ExpectWorksFromMemory(const std::filesystem::path &path, const std::vector<std::pair<std::string, int>> &kept)
{
	LogCapture capture;
	SqliteStore store(path);
	EXPECT_FALSE(store.IsPersistent());
	EXPECT_FALSE(store.Problem().empty());
	// An entry whose value is intDefault states that the key must not be readable.
	for(const auto &[key, value] : kept)
		EXPECT_EQ(store.GetInt(key, intDefault), value) << key;

	store.SetInt("coins", 5);
	store.SetString("name", "Ada");
	store.DeleteKey("name");
	EXPECT_EQ(store.GetInt("coins"), 5);
	EXPECT_FALSE(store.HasKey("name"));
	store.DeleteAll();
	EXPECT_FALSE(store.HasKey("coins"));

	const std::vector<LogCapture::Line> lines = capture.Lines();
	// Stops here on a mismatch, since front() on an empty vector is undefined. One line in all
	// also means that the writes and deletes above logged nothing more.
	ASSERT_EQ(lines.size(), 1u);
	EXPECT_GE(lines.front().level, spdlog::level::warn);
	EXPECT_NE(lines.front().text.find(path.string()), std::string::npos) << lines.front().text;
	EXPECT_NE(lines.front().text.find(store.Problem()), std::string::npos) << lines.front().text;
}

TEST(SqliteStore, DamagedFileIsUsedFromMemoryAndLeftAsItWas)
{
	std::string noise;
	for(int i = 0; i < 4096; ++i)
		noise += static_cast<char>((i * 7919 + 13) % 251);
	struct Damage {
		std::string name;
		std::string bytes;
	};
	// The explicit length of 16 keeps the zero byte that ends SQLite's header string. The second
	// file thus looks like a database for 16 bytes and goes wrong from the next one.
	const std::vector<Damage> damages = {
		{"garbage", "this is not a profile\n" + noise},
		{"database header then garbage", std::string("SQLite format 3\0", 16) + noise},
	};
	for(const Damage &damage : damages)
	{
		SCOPED_TRACE(damage.name);
		TempDir dir;
		const std::filesystem::path path = dir / "profile.db";
		WriteBytes(path, damage.bytes);
		ExpectWorksFromMemory(path, {});
		EXPECT_EQ(ReadBytes(path), damage.bytes);
		// Nor a journal or WAL beside it: the file was never written to.
		EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
	}
}

TEST(SqliteStore, FolderInThePlaceOfTheFileIsUsedFromMemory)
{
	TempDir dir;
	const std::filesystem::path path = dir / "profile.db";
	std::filesystem::create_directory(path);
	ExpectWorksFromMemory(path, {});
	EXPECT_TRUE(std::filesystem::is_directory(path));
	EXPECT_TRUE(std::filesystem::is_empty(path));
}

// Runs the checks in a child process that cannot write the profile: the
// permission bits stop an ordinary user, and root first becomes nobody.
// Returns false when that is impossible here, for the caller to skip.
bool RunWithoutWriteAccess(const std::filesystem::path &reachable, const std::function<void()> &checks)
{
	// Must differ from 0 and 1, with which the child reports the outcome of the checks.
	constexpr int cannotDrop = 77;
	constexpr uid_t nobody = 65534;
	// Output still buffered at the fork would be copied into the child and printed twice.
	std::fflush(nullptr);
	const pid_t child = fork();
	if(child == 0)
	{
		// The user goes last: once setuid has given up root, the groups can no longer be changed.
		if(geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
			_exit(cannotDrop);
		if(access(reachable.c_str(), R_OK | X_OK) != 0)
			_exit(cannotDrop);
		checks();
		std::fflush(nullptr);
		// Leaves without running destructors, so the child does not delete the parent's TempDir.
		// Failures recorded here stay in the child's memory, and the exit status is what carries
		// them across.
		_exit(testing::Test::HasFailure() ? 1 : 0);
	}
	int status = 0;
	EXPECT_EQ(waitpid(child, &status, 0), child);
	// A child killed by a signal has no exit status to read; it falls through to the failure below
	// instead of counting as a skip.
	if(WIFEXITED(status) && WEXITSTATUS(status) == cannotDrop)
		return false;
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the checks failed in the child, see above";
	// Says that the checks ran, not that they passed.
	return true;
}

struct Access {
	std::string name;
	mode_t mode;
	std::vector<std::pair<std::string, int>> kept;
};

class SqliteStoreAccess : public testing::TestWithParam<Access> {};

TEST_P(SqliteStoreAccess, FileWithoutWriteAccessIsReadAndLeftAsItWas)
{
	const Access &access = GetParam();
	TempDir dir;
	const std::filesystem::path path = dir / "profile.db";
	{
		SqliteStore store(path);
		store.SetInt("level", 41);
		store.SetInt("stars", 3);
	}
	// Taken after the store has closed, when SQLite has folded the WAL into the file and removed
	// it.
	const std::string before = ReadBytes(path);
	ASSERT_EQ(chmod(path.c_str(), access.mode), 0);
	// Others may list and enter the folder but create nothing in it, so no journal or WAL can
	// appear beside the file.
	ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);

	if(!RunWithoutWriteAccess(dir.Path(), [&] { ExpectWorksFromMemory(path, access.kept); }))
		GTEST_SKIP() << "cannot run as a user without write access to " << dir.Path();
	EXPECT_EQ(ReadBytes(path), before);
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
	ASSERT_EQ(chmod(dir.Path().c_str(), 0700), 0);
	ASSERT_EQ(chmod(path.c_str(), 0600), 0);
	// The child ended with DeleteAll, so 41 shows that its changes stayed in memory.
	EXPECT_EQ(SqliteStore(path).GetInt("level"), 41);
}

// The writable case uses 0666 because nobody does not own the file when the tests start as root.
INSTANTIATE_TEST_SUITE_P(, SqliteStoreAccess,
	testing::Values(
		Access{"ReadOnly", 0444, {{"level", 41}, {"stars", 3}}},
		// The file could be written, but its folder cannot hold the files
		// SQLite keeps beside it while writing.
		Access{"ReadOnlyFolder", 0666, {{"level", 41}, {"stars", 3}}},
		Access{"Unreadable", 0000, {{"level", intDefault}}}),
	[](const testing::TestParamInfo<Access> &param) { return param.param.name; });

TEST(SqliteStore, DefaultProfilePathFollowsXdgThenHome)
{
	// An empty optional means an unset variable, which differs from one set to an empty string; as
	// the expected value it means that there is no path.
	struct Case {
		std::optional<std::string> dataHome;
		std::optional<std::string> home;
		std::optional<std::filesystem::path> expected;
	};
	// An absolute XDG_DATA_HOME wins. Unset, empty or relative, it gives way to HOME, which must
	// be absolute too.
	const std::vector<Case> cases = {
		{"/data/xdg", "/home/ada", "/data/xdg/marchlands/profile.db"},
		{std::nullopt, "/home/ada", "/home/ada/.local/share/marchlands/profile.db"},
		{"", "/home/ada", "/home/ada/.local/share/marchlands/profile.db"},
		{"relative/xdg", "/home/ada", "/home/ada/.local/share/marchlands/profile.db"},
		{"/data/xdg", std::nullopt, "/data/xdg/marchlands/profile.db"},
		{std::nullopt, std::nullopt, std::nullopt},
		{std::nullopt, "relative/home", std::nullopt},
	};
	const auto Saved = [](const char *name) -> std::optional<std::string> {
		// Copied into a string, because the pointer may not survive the setenv calls that follow.
		const char *value = std::getenv(name);
		return value ? std::optional<std::string>(value) : std::nullopt;
	};
	const auto Put = [](const char *name, const std::optional<std::string> &value) {
		if(value)
			setenv(name, value->c_str(), 1);
		else
			unsetenv(name);
	};
	const std::optional<std::string> savedDataHome = Saved("XDG_DATA_HOME");
	const std::optional<std::string> savedHome = Saved("HOME");
	for(const Case &test : cases)
	{
		Put("XDG_DATA_HOME", test.dataHome);
		Put("HOME", test.home);
		// Does not return on failure, so the two variables are still restored for later tests in
		// this process.
		EXPECT_EQ(SqliteStore::DefaultProfilePath(), test.expected)
			<< "XDG_DATA_HOME=" << test.dataHome.value_or("(unset)") << " HOME=" << test.home.value_or("(unset)");
	}
	Put("XDG_DATA_HOME", savedDataHome);
	Put("HOME", savedHome);
}

} // namespace
} // namespace engine::test
