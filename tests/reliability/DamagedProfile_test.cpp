// Profiles as a damaged disk, an older build or a hand-held tool leaves them.
// With each, the real game starts, the bot plays two matches through it, the
// damage is reported in one log line that names the key (or the file), and
// what was stored stays as it was unless the game itself writes it.
#include "ProfileFile.h"
#include "Program.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>

using namespace reliability;

namespace {

// Two healthy rows beside the damage; the game writes neither of them in two
// matches, so both must come through untouched.
constexpr const char *HealthyRows = "INSERT INTO prefs VALUES('Music', 'int', 1), ('Foreign', 'string', 'kept by another tool');";

std::vector<std::string> TwoMatches(const std::filesystem::path &profile)
{
	return {"--headless", "--autoplay", "2", "--seed", "5", "--log-level", "warn", "--profile", profile.string()};
}

// The game ran through both matches and named the damage in exactly one
// line; no other line was an error.
void ExpectPlayedAndReportedOnce(const Finished &run, const std::string &named)
{
	EXPECT_EQ(run.exitCode, 0) << run.err;
	EXPECT_NE(run.out.find("summary: 2 matches"), std::string::npos) << run.out << run.err;
	int naming = 0;
	for(const std::string &line : run.Problems())
	{
		const bool names = line.find(named) != std::string::npos;
		naming += names;
		EXPECT_TRUE(names || line.find("[warning]") != std::string::npos) << "an error line: " << line;
	}
	EXPECT_EQ(naming, 1) << "lines naming " << named << ":\n" << run.err;
}

struct DamagedRow {
	const char *name;
	const char *rows;
	const char *named;
	// False when the game writes the key in two matches, which may replace it.
	bool kept;
};

void PrintTo(const DamagedRow &c, std::ostream *out)
{
	*out << c.name;
}

class DamagedRows : public Scratch, public ::testing::WithParamInterface<DamagedRow> {};

} // namespace

TEST_P(DamagedRows, GameStaysPlayableAndKeepsWhatIsStored)
{
	const DamagedRow &c = GetParam();
	ProfileFile profile(dir / "profile.db");
	profile.Create(std::string(HealthyRows) + c.rows);
	const Rows before = profile.Read();

	const Finished run = RunProgram(TwoMatches(profile.Path()));
	ExpectPlayedAndReportedOnce(run, c.named);

	const Rows after = profile.Read();
	for(const auto &[key, row] : before)
	{
		if(!c.kept && std::string(c.named).find(key) != std::string::npos)
			continue;
		ASSERT_TRUE(after.count(key)) << key << " was lost";
		EXPECT_EQ(after.at(key), row) << key << " was rewritten";
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedRows,
	::testing::Values(DamagedRow{"ColourOutsideThePalette", "INSERT INTO prefs VALUES('PlayerColor', 'int', 99);",
						  "\"PlayerColor\"", true},
		DamagedRow{"PlayerIconOutsideItsList", "INSERT INTO prefs VALUES('PlayerIcon', 'int', 10);", "\"PlayerIcon\"", true},
		DamagedRow{"NegativeSoldierIcon", "INSERT INTO prefs VALUES('SoldierIcon', 'int', -3);", "\"SoldierIcon\"", true},
		DamagedRow{"MapIndexPastTheCampaign", "INSERT INTO prefs VALUES('LevelIndex', 'int', 50);", "\"LevelIndex\"", true},
		DamagedRow{"LevelInMapPastItsMap", "INSERT INTO prefs VALUES('MapIndex', 'int', 9);", "\"MapIndex\"", false},
		DamagedRow{"ListThatIsNotTheListForm", "INSERT INTO prefs VALUES('PlayerIconIndexs', 'string', '[1,2]');",
			"'PlayerIconIndexs'", true},
		DamagedRow{"ListWithTextEntries", "INSERT INTO prefs VALUES('SoldierIconIndexs', 'string', '{\"list\":[\"a\"]}');",
			"'SoldierIconIndexs'", true},
		DamagedRow{"UnknownLanguage", "INSERT INTO prefs VALUES('Language', 'string', 'klingon');", "\"Language\"", true},
		DamagedRow{"LanguageStoredAsAnInt", "INSERT INTO prefs VALUES('Language', 'int', 3);", "\"Language\"", true},
		DamagedRow{"CoinsStoredAsText", "INSERT INTO prefs VALUES('TotalCoin', 'string', 'lots');", "'TotalCoin'", false},
		DamagedRow{"UpgradeLevelStoredAsAReal", "INSERT INTO prefs VALUES('SULevel', 'float', 2.5);", "'SULevel'", false},
		DamagedRow{"UnparseableOfflineTime", "INSERT INTO prefs VALUES('OfflineTime', 'string', 'yesterday-ish');",
			"\"OfflineTime\"", false},
		// 20 MB: too long to be any time, and too costly to read at every start.
		DamagedRow{"OversizedOfflineTime",
			"INSERT INTO prefs VALUES('OfflineTime', 'string', replace(hex(zeroblob(10000000)), '0', 'x'));",
			"'OfflineTime'", false}),
	[](const auto &test) { return std::string(test.param.name); });

namespace {

enum class FileDamage { NotADatabase, ReadOnly, Unreadable };

struct DamagedFile {
	const char *name;
	FileDamage damage;
};

void PrintTo(const DamagedFile &c, std::ostream *out)
{
	*out << c.name;
}

class DamagedFiles : public Scratch, public ::testing::WithParamInterface<DamagedFile> {};

} // namespace

TEST_P(DamagedFiles, GameStaysPlayableAndLeavesTheFileAsItWas)
{
	const DamagedFile &c = GetParam();
	ProfileFile profile(dir / "profile.db");
	if(c.damage == FileDamage::NotADatabase)
		std::ofstream(profile.Path(), std::ios::binary) << std::string(4096, '\x5a') << "not SQLite";
	else
		profile.Create(std::string(HealthyRows) + "INSERT INTO prefs VALUES('TotalCoin', 'int', 777);");
	const std::string bytes = profile.Bytes();
	const mode_t mode = c.damage == FileDamage::ReadOnly ? 0444 : c.damage == FileDamage::Unreadable ? 0 : 0644;
	ASSERT_EQ(chmod(profile.Path().c_str(), mode), 0);

	RunOptions options;
	options.obeyFilePermissions = true;
	const Finished run = RunProgram(TwoMatches(profile.Path()), options);
	if(run.exitCode == CannotObeyPermissions)
		GTEST_SKIP() << "file permissions cannot be made to bind this process";
	ExpectPlayedAndReportedOnce(run, profile.Path().string());

	chmod(profile.Path().c_str(), 0644);
	EXPECT_EQ(profile.Bytes(), bytes) << "the file was changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFiles,
	::testing::Values(DamagedFile{"NotADatabase", FileDamage::NotADatabase}, DamagedFile{"ReadOnly", FileDamage::ReadOnly},
		DamagedFile{"Unreadable", FileDamage::Unreadable}),
	[](const auto &test) { return std::string(test.param.name); });
