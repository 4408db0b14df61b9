// The validator on content that type-checks but breaks the game: tuning
// values no match can run on, prefabs that list themselves, objects nested
// without end. Each is a problem naming the file, never "sound", never a
// crash.
#include "game/framework/ContentValidator.h"
#include "game/framework/RegisterGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// Checks that the validator reports values and structures that parse as JSON but that the game
// cannot use. Each test edits its own copy of the content folder and validates the whole copy, and
// most also check the number of problems, so an extra report fails as well as a missing one. The
// edits stay in the copy until the test ends, so a test that validates more than once has to undo
// its earlier edit first.
const fs::path Content = fs::path(MARCH_SOURCE_DIR) / "content";

class HostileValidation : public ::testing::Test {
protected:
	void SetUp() override
	{
		RegisterGameClasses();
		// The process id and the test name keep tests that run at the same time out of each
		// other's folders.
		copy = fs::temp_directory_path() / ("marchlands-hostile-" + std::to_string(::getpid()) + "-"
			+ ::testing::UnitTest::GetInstance()->current_test_info()->name());
		fs::remove_all(copy);
		fs::copy(Content, copy, fs::copy_options::recursive);
	}
	void TearDown() override { fs::remove_all(copy); }

	nlohmann::json Read(const std::string &file)
	{
		std::ifstream in(copy / file);
		return nlohmann::json::parse(in);
	}
	void Write(const std::string &file, const nlohmann::json &value)
	{
		std::ofstream(copy / file, std::ios::trunc) << value.dump(1, '\t');
	}
	// Returns a reference into the caller's document, so edits through it reach the file once the
	// caller writes that document.
	nlohmann::json &Rows(nlohmann::json &tuning) { return tuning["root"]["components"][0]["soldierCounts"]; }

	static std::string Joined(const std::vector<std::string> &problems)
	{
		std::string all;
		for(const std::string &problem : problems)
			all += problem + "\n";
		return all;
	}

	fs::path copy;
};

TEST_F(HostileValidation, TuningValuesThatBreakAMatchAreProblemsNamingRowFieldAndWhy)
{
	// The expected text starts at the row; the check below puts the file and object path in front
	// of it.
	struct Case {
		int row;
		const char *field;
		nlohmann::json value;
		const char *expected;
	};
	const Case cases[] = {
		{1, "EnemySpawnTime", 0, "soldierCounts[1].EnemySpawnTime is 0, expected above 0: it is soldiers per second"},
		{2, "EnemySpawnTime", -1, "soldierCounts[2].EnemySpawnTime is -1, expected above 0"},
		{3, "EnemySpawnTime", 1000, "soldierCounts[3].EnemySpawnTime is 1000, expected at most 60: production gives"},
		{4, "EnemyMaxSoldierCount", 0, "soldierCounts[4].EnemyMaxSoldierCount is 0, expected at least 1: an opponent"
			" area with a cap below 1 never produces a soldier"},
		{5, "MyMaxSoldierCount", -1, "soldierCounts[5].MyMaxSoldierCount is -1, expected at least 1: a player area"},
		{6, "EmptyPlayerSoldierCount", -1, "soldierCounts[6].EmptyPlayerSoldierCount is -1, expected at least 0"},
		{7, "EmptyPlayerSoldierCount", INT_MAX, "soldierCounts[7].EmptyPlayerSoldierCount is 2147483647, expected at"
			" most 1000: every soldier of an area marches as an object of its own"},
		{8, "EnemyStartSoldierCount", INT_MAX, "soldierCounts[8].EnemyStartSoldierCount is 2147483647, expected at most"},
		{9, "EnemyMaxSoldierCount", INT_MAX, "soldierCounts[9].EnemyMaxSoldierCount is 2147483647, expected at most"},
		{27, "MyMaxSoldierCount", 0, "soldierCounts[27].MyMaxSoldierCount is 0, expected at least 1"},
	};
	nlohmann::json tuning = Read("campaign/tuning.json");
	// All bad values go into one file, each in a row of its own, so the validator must carry on
	// after the first problem to report them all.
	for(const Case &bad : cases)
		Rows(tuning)[bad.row][bad.field] = bad.value;
	// Zero garrisons are playable: the first soldier takes such an area.
	Rows(tuning)[10]["EmptyPlayerSoldierCount"] = 0;
	Rows(tuning)[10]["EnemyStartSoldierCount"] = 0;
	Write("campaign/tuning.json", tuning);

	std::vector<std::string> problems = ValidateContent(copy);
	for(const Case &bad : cases)
	{
		std::string expected = std::string("campaign/tuning.json: SoldierCountData: SoldierCountData.") + bad.expected;
		EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
			[&](const std::string &problem) { return problem.find(expected) != std::string::npos; }))
			<< "expected\n  " << expected << "\nin\n" << Joined(problems);
	}
	// Exactly one problem for each case, which also shows that the zeros in row 10 were accepted.
	EXPECT_EQ(problems.size(), std::size(cases)) << Joined(problems);
}

TEST_F(HostileValidation, ARescueOutsideWhatAMatchCarriesIsAProblem)
{
	// The value 1001 is one above the limit of 1000, and -1 is one below the lowest allowed value.
	const std::tuple<const char *, int, const char *> cases[] = {
		{"SupportSoldiers", -1, "SoldierCountData.SupportSoldiers is -1, expected at least 0: the rescue drops that many"},
		{"SupportSoldiers", 1001, "SoldierCountData.SupportSoldiers is 1001, expected at most 1000: every dropped soldier"},
		{"RescueAreas", -1, "SoldierCountData.RescueAreas is -1, expected at least 0: the most rival areas a rescue"},
	};
	for(const auto &[field, value, expected] : cases)
	{
		SCOPED_TRACE(expected);
		nlohmann::json tuning = Read("campaign/tuning.json");
		// The earlier case's value undone: one problem at a time.
		tuning["root"]["components"][0]["SupportSoldiers"] = 35;
		tuning["root"]["components"][0]["RescueAreas"] = 0;
		// Must come after the two resets, because the field under test is one of them.
		tuning["root"]["components"][0][field] = value;
		Write("campaign/tuning.json", tuning);
		std::vector<std::string> problems = ValidateContent(copy);
		ASSERT_EQ(problems.size(), 1u) << Joined(problems);
		EXPECT_NE(problems[0].find(std::string("campaign/tuning.json: SoldierCountData: ") + expected), std::string::npos)
			<< problems[0];
	}
	// No drop at all is playable, and so is a rescue that turns one area.
	nlohmann::json tuning = Read("campaign/tuning.json");
	// Both fields are set, which also replaces the -1 that the last case left in RescueAreas.
	tuning["root"]["components"][0]["SupportSoldiers"] = 0;
	tuning["root"]["components"][0]["RescueAreas"] = 1;
	Write("campaign/tuning.json", tuning);
	EXPECT_EQ(Joined(ValidateContent(copy)), "");
}

TEST_F(HostileValidation, ARateBeyondAFloatIsAnErrorNamingTheRowAndField)
{
	nlohmann::json tuning = Read("campaign/tuning.json");
	// The number fits a double but is far above the largest float, about 3.4e38, so the error
	// expected is one of conversion, not the "at most 60" limit.
	Rows(tuning)[4]["EnemySpawnTime"] = 1e300;
	Write("campaign/tuning.json", tuning);
	std::vector<std::string> problems = ValidateContent(copy);
	ASSERT_EQ(problems.size(), 1u) << Joined(problems);
	EXPECT_NE(problems[0].find("campaign/tuning.json: SoldierCountData: SoldierCountData.soldierCounts"), std::string::npos)
		<< problems[0];
	EXPECT_NE(problems[0].find("soldierCounts: [4]: EnemySpawnTime: number out of range: 1e+300"), std::string::npos) << problems[0];
}

TEST_F(HostileValidation, PrefabCyclesAndEndlessNestingAreProblemsNamingTheFile)
{
	nlohmann::json soldier = Read("prefabs/soldier.json");
	// The player area lists the soldier in turn, which closes the loop that the expected text
	// spells out.
	soldier["prefabs"] = {"prefabs/player_area.json"};
	Write("prefabs/soldier.json", soldier);
	std::vector<std::string> problems = ValidateContent(copy);
	ASSERT_EQ(problems.size(), 1u) << Joined(problems);
	// The scene lists the soldier first.
	EXPECT_EQ(problems[0], "prefabs/soldier.json: prefabs list each other in a cycle: prefabs/soldier.json"
						   " -> prefabs/player_area.json -> prefabs/soldier.json");

	// Puts the shipped soldier back, so the cycle is gone and only the marker can be at fault in
	// the second half.
	fs::copy_file(Content / "prefabs/soldier.json", copy / "prefabs/soldier.json", fs::copy_options::overwrite_existing);
	nlohmann::json marker = Read("prefabs/marker.json");
	// As text, so nothing here recurses 50,000 deep either.
	std::string text;
	// Opens 49,999 objects; the innermost one after the loop makes 50,000, and the second loop
	// closes as many as this one opened.
	for(int i = 1; i < 50000; ++i)
		text += R"({"name": "n", "children": [)";
	text += R"({"name": "n"})";
	for(int i = 1; i < 50000; ++i)
		text += "]}";
	// A placeholder string marks the place in the dumped file where the nested text goes.
	marker["root"]["children"].push_back("DEEP");
	std::string file = marker.dump(1, '\t');
	// Six characters are replaced: the four letters and their two quotes.
	file.replace(file.find("\"DEEP\""), 6, text);
	std::ofstream(copy / "prefabs/marker.json", std::ios::trunc) << file;
	problems = ValidateContent(copy);
	ASSERT_EQ(problems.size(), 1u) << Joined(problems).substr(0, 500);
	// Searching backwards from position 0 can match only at the start, so this tests that the
	// problem begins with the file's name.
	EXPECT_EQ(problems[0].rfind("prefabs/marker.json: ", 0), 0u) << problems[0].substr(0, 300);
	EXPECT_NE(problems[0].find("objects nest more than"), std::string::npos) << problems[0].substr(0, 300);
}

} // namespace
