// The real game on a profile that something else has its hands on: another
// program holding it busy, a second copy of the game, a damaged key index, a
// folder that cannot be written, and values at the int limits. Whatever it
// is, the game plays, says what is wrong in one line, and loses nothing that
// was stored.
#include "Ledger.h"
#include "ProfileFile.h"
#include "Program.h"

#include "engine/platform/store/SqliteStore.h"
#include "game/data/Profile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>

using namespace reliability;

namespace {

class ProfileHazards : public Scratch {};

std::vector<std::string> Matches(const std::filesystem::path &profile, int matches)
{
	return {"--headless", "--autoplay", std::to_string(matches), "--seed", "7", "--log-level", "warn", "--profile",
		profile.string()};
}

// Warning and error lines, each checked to hold the given text.
void ExpectOnlyProblem(const Finished &run, const std::string &part)
{
	const std::vector<std::string> problems = run.Problems();
	ASSERT_EQ(problems.size(), 1u) << run.err;
	EXPECT_NE(problems.front().find(part), std::string::npos) << problems.front();
}

} // namespace

TEST_F(ProfileHazards, WritesHeldBackWhileAnotherProgramWritesLandOnceItLetsGo)
{
	ProfileFile profile(dir / "profile.db");
	profile.Exec("PRAGMA journal_mode=WAL;");
	profile.Create("");
	sqlite3 *holder = nullptr;
	ASSERT_EQ(sqlite3_open(profile.Path().c_str(), &holder), SQLITE_OK);
	ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

	// Held through the first win and the purchases it pays for.
	bool released = false;
	RunOptions options;
	options.onLine = [&](const std::string &line, pid_t) {
		if(!released && line.rfind("match 2:", 0) == 0)
			released = sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
	};
	const Finished run = RunProgram(Matches(profile.Path(), 2), options);
	sqlite3_close(holder);
	ASSERT_TRUE(released) << run.out << run.err;
	EXPECT_EQ(run.exitCode, 0) << run.err;
	EXPECT_NE(run.out.find("summary: 2 matches, 2 won"), std::string::npos) << run.out;
	ExpectOnlyProblem(run, "busy");

	const Values values = LedgerValues(profile.Read());
	EXPECT_EQ(CheckKinds(values), "");
	EXPECT_EQ(CheckLedger(values).problem, "");
	EXPECT_GE(std::get<long long>(values.at("AllLevels")), 2) << "the win held back was lost";
	EXPECT_GT(std::get<long long>(values.at("SULevel")), 1) << "the purchase held back was lost";
}

TEST_F(ProfileHazards, SecondCopyOfTheGamePlaysAndSavesNothing)
{
	const std::filesystem::path path = dir / "profile.db";
	engine::SqliteStore first(path);
	ASSERT_TRUE(first.IsPersistent()) << first.Problem();
	first.SetInt("TotalCoin", 777);
	const Rows before = ProfileFile(path).Read();

	const Finished run = RunProgram(Matches(path, 2));
	EXPECT_EQ(run.exitCode, 0) << run.err;
	EXPECT_NE(run.out.find("summary: 2 matches"), std::string::npos) << run.out;
	ExpectOnlyProblem(run, "in use by another copy of the game");
	EXPECT_EQ(ProfileFile(path).Read(), before) << "the second copy wrote to the profile";

	first.SetInt("SULevel", 2);
	EXPECT_EQ(ProfileFile(path).Read().at("SULevel").value, "2") << "the first copy can no longer write";
}

// A profile kept elsewhere and reached through a link: the copy of the game
// on the link must meet the lock of the one on the file, or the two write
// over each other and progress goes backwards.
TEST_F(ProfileHazards, SecondCopyThroughALinkToTheProfilePlaysAndSavesNothing)
{
	std::filesystem::create_directory(dir / "a");
	const std::filesystem::path path = dir / "a" / "profile.db";
	engine::SqliteStore first(path);
	ASSERT_TRUE(first.IsPersistent()) << first.Problem();
	first.SetInt("AllLevels", 7);
	const Rows before = ProfileFile(path).Read();
	const std::filesystem::path link = dir / "profile.db";
	std::filesystem::create_symlink(path, link);

	const Finished run = RunProgram(Matches(link, 2));
	EXPECT_EQ(run.exitCode, 0) << run.err;
	EXPECT_NE(run.out.find("match 1: level 7"), std::string::npos) << run.out;
	ExpectOnlyProblem(run, "in use by another copy of the game");
	EXPECT_EQ(ProfileFile(path).Read(), before) << "the copy on the link wrote to the profile";
}

TEST_F(ProfileHazards, DamagedKeyIndexIsKeptAsideAndPlayGoesOnInASoundProfile)
{
	ProfileFile profile(dir / "profile.db");
	profile.Create("INSERT INTO prefs VALUES('Music', 'int', 1), ('Foreign', 'string', 'kept by another tool');");
	// The key index as it was before the last rows: a write that reached the
	// table but not its index.
	constexpr std::size_t pageSize = 4096;
	const std::string old = profile.Bytes();
	profile.Exec("INSERT INTO prefs VALUES('TotalCoin', 'int', 300), ('AllLevels', 'int', 1), ('MapIndex', 'int', 0);");
	std::string bytes = profile.Bytes();
	ASSERT_EQ(bytes.size(), 3 * pageSize) << "the table and its index are expected on pages 2 and 3";
	bytes.replace(2 * pageSize, pageSize, old.substr(2 * pageSize, pageSize));
	std::ofstream(profile.Path(), std::ios::binary | std::ios::trunc) << bytes;
	ASSERT_NE(profile.Integrity(), "ok");

	const Finished run = RunProgram(Matches(profile.Path(), 2));
	EXPECT_EQ(run.exitCode, 0) << run.err;
	EXPECT_NE(run.out.find("summary: 2 matches, 2 won"), std::string::npos) << run.out;
	const std::filesystem::path aside = dir / "profile.db.damaged-1";
	ExpectOnlyProblem(run, aside.string());

	EXPECT_EQ(ProfileFile(aside).Bytes(), bytes) << "the damaged profile was changed";
	EXPECT_EQ(profile.Integrity(), "ok");
	const Rows rows = profile.Read();
	EXPECT_EQ(rows.at("Music").value, "1");
	EXPECT_EQ(rows.at("Foreign").value, "kept by another tool");
	EXPECT_EQ(rows.at("AllLevels").value, "3") << "a win landed under another key";
}

TEST_F(ProfileHazards, ReadOnlyFolderAroundAGoodProfileStillGivesItsProgress)
{
	ProfileFile profile(dir / "profile.db");
	profile.Exec("PRAGMA journal_mode=WAL;");
	profile.Create("INSERT INTO prefs VALUES('AllLevels', 'int', 5), ('LevelIndex', 'int', 1), ('MapIndex', 'int', 1),"
		" ('TotalCoin', 'int', 777);");
	const std::string bytes = profile.Bytes();
	ASSERT_EQ(chmod(dir.c_str(), 0555), 0);

	RunOptions options;
	options.obeyFilePermissions = true;
	const Finished run = RunProgram(Matches(profile.Path(), 1), options);
	chmod(dir.c_str(), 0755);
	if(run.exitCode == CannotObeyPermissions)
		GTEST_SKIP() << "file permissions cannot be made to bind this process";
	EXPECT_EQ(run.exitCode, 0) << run.err;
	EXPECT_NE(run.out.find("match 1: level 5 map 1 level-in-map 1"), std::string::npos) << run.out;
	ExpectOnlyProblem(run, profile.Path().string());
	EXPECT_EQ(profile.Bytes(), bytes);
}

namespace {

struct Limit {
	const char *name;
	const char *rows;
	const char *key;
	// The run ends by game seconds, since a garrison at the limit makes
	// matches no one finishes.
	const char *seconds;
};

void PrintTo(const Limit &c, std::ostream *out)
{
	*out << c.name;
}

class StoredLimits : public Scratch, public ::testing::WithParamInterface<Limit> {};

} // namespace

// The game adds to these at every win and purchase; at the limit they must
// stay there, not wrap to a negative amount.
TEST_P(StoredLimits, ValueAtTheIntLimitIsHeldAtTheBoundAndReportedOnce)
{
	const Limit &c = GetParam();
	ProfileFile profile(dir / "profile.db");
	profile.Create(c.rows);
	std::vector<std::string> arguments = Matches(profile.Path(), 1);
	arguments.insert(arguments.end(), {"--seconds", c.seconds});

	const Finished run = RunProgram(arguments);
	ExpectOnlyProblem(run, std::string("\"") + c.key + "\"");
	const Rows rows = profile.Read();
	ASSERT_TRUE(rows.count(c.key)) << c.key;
	EXPECT_EQ(rows.at(c.key).value, std::to_string(StoredAmountLimit)) << c.key;
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredLimits,
	::testing::Values(Limit{"CoinsAfterAWin", "INSERT INTO prefs VALUES('TotalCoin', 'int', 2147483600);", "TotalCoin",
						  "600"},
		Limit{"StartUnitsAtAPurchase",
			"INSERT INTO prefs VALUES('SUCount', 'int', 2147483647), ('TotalCoin', 'int', 60);", "SUCount", "20"}),
	[](const auto &test) { return std::string(test.param.name); });
