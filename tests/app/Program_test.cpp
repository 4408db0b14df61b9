// The real program, run as a player would run it from a terminal.
#include "engine/platform/store/SqliteStore.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

namespace {

struct ProgramRun {
	int exitCode = -1;
	std::string output;
};

ProgramRun Program(const std::string &arguments)
{
	std::string command = std::string(MARCH_PROGRAM) + " " + arguments + " 2>&1";
	ProgramRun run;
	FILE *pipe = ::popen(command.c_str(), "r");
	if(!pipe)
		return run;
	std::array<char, 4096> buffer{};
	while(std::fgets(buffer.data(), buffer.size(), pipe))
		run.output += buffer.data();
	int status = ::pclose(pipe);
	run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return run;
}

class ProgramTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		dir = std::filesystem::temp_directory_path() / ("march_program_" + std::to_string(::getpid()) + "_"
			+ ::testing::UnitTest::GetInstance()->current_test_info()->name());
		std::filesystem::remove_all(dir);
		std::filesystem::create_directories(dir);
	}
	void TearDown() override { std::filesystem::remove_all(dir); }
	std::filesystem::path dir;
};

} // namespace

TEST_F(ProgramTest, ThreeBotMatchesFromAFreshProfileWinAndPay)
{
	std::filesystem::path profile = dir / "profile.db";
	ProgramRun run = Program("--headless --autoplay 3 --seed 7 --log-level warn --profile " + profile.string());
	ASSERT_EQ(run.exitCode, 0) << run.output;
	EXPECT_NE(run.output.find("match 3: level 3 map 0 level-in-map 2 won"), std::string::npos) << run.output;
	EXPECT_NE(run.output.find("summary: 3 matches, 3 won, 0 lost"), std::string::npos) << run.output;

	engine::SqliteStore store(profile);
	EXPECT_EQ(store.GetInt("AllLevels", -1), 4);
	// 200 + 360 + 520 earned, less the upgrades bought: each upgrade's price
	// went from 50 upward with every level bought.
	int spent = 0;
	for(const char *level : {"SULevel", "PSLevel", "OELevell"})
	{
		int bought = store.GetInt(level, 1) - 1;
		for(int i = 0; i < bought; ++i)
			spent += 50 + 95 * i;
	}
	EXPECT_EQ(store.GetInt("TotalCoin", -1), 1080 - spent);
	EXPECT_EQ(store.GetInt("LevelIndex", -1), 1) << "the first map has three levels";
	EXPECT_EQ(store.GetInt("MapIndex", -1), 0);
}

TEST_F(ProgramTest, BadValuesAreClearErrorsWithExitCodeTwo)
{
	const std::pair<const char *, const char *> cases[] = {{"--seed abc", "--seed"},
		{"--log-level loud", "--log-level"}, {"--autoplay 0 --headless", "--autoplay"},
		{"--seconds -1 --headless", "--seconds"}, {"--input /nonexistent/file --headless", "--input"},
		{"--screenshot x.png", "--screenshot"}, {"--headless", "--headless needs"}, {"--no-such-option", "no-such-option"}};
	for(const auto &[arguments, named] : cases)
	{
		ProgramRun run = Program(std::string(arguments) + " --profile " + (dir / "p.db").string());
		EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.output;
		EXPECT_NE(run.output.find(named), std::string::npos) << arguments << "\n" << run.output;
	}
}

TEST_F(ProgramTest, ValidateDumpAndScriptedInput)
{
	ProgramRun valid = Program("--validate");
	EXPECT_EQ(valid.exitCode, 0) << valid.output;
	EXPECT_NE(valid.output.find("content is sound"), std::string::npos);

	std::filesystem::path script = dir / "input.txt";
	std::ofstream(script) << "0.5 click Canvas/MainMenu/BottomPanel/PlayBtn\n";
	std::filesystem::path dump = dir / "dump.json";
	ProgramRun run = Program("--headless --seconds 3 --input " + script.string() + " --dump " + dump.string() + " --profile "
		+ (dir / "p.db").string() + " --log-level warn");
	ASSERT_EQ(run.exitCode, 0) << run.output;
	std::ifstream in(dump);
	nlohmann::json state = nlohmann::json::parse(in);
	bool matchRunning = false;
	for(const auto &object : state["objects"])
		for(const auto &component : object["components"])
			if(component["type"] == "UIManager")
				matchRunning = component["fields"]["IsGameStart"].get<bool>();
	EXPECT_TRUE(matchRunning) << "the scripted click on play started the match";
	EXPECT_GE(state["time"].get<double>(), 3.0);
}
