// The real program, run as a player would run it from a terminal.
#include "Launch.h"

#include "engine/platform/store/SqliteStore.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

namespace {

// The exit code stays -1 when the pipe cannot be opened or the run does not end by a normal exit,
// so a test that expects a certain code fails in both cases.
struct ProgramRun {
	int exitCode = -1;
	std::string output;
};

/// Runs the program; with a time limit, a run that would hang is stopped
/// after that many seconds and reads as failed (exit code 124).
ProgramRun Program(const std::string &arguments, int timeLimit = 0)
{
	// The line is run by a shell, so arguments may hold quotes and substitutions, and a path put
	// into them must hold no blanks. The redirection at the end is needed because popen reads
	// standard output only, while the tests also look for error messages.
	std::string command = (timeLimit > 0 ? "timeout " + std::to_string(timeLimit) + " " : std::string())
		+ std::string(MARCH_PROGRAM) + " " + arguments + " 2>&1";
	ProgramRun run;
	FILE *pipe = ::popen(command.c_str(), "r");
	if(!pipe)
		return run;
	std::array<char, 4096> buffer{};
	// A line longer than the buffer arrives in pieces, which the appending joins again. Reading to
	// the end before pclose keeps the program from blocking on a full pipe.
	while(std::fgets(buffer.data(), buffer.size(), pipe))
		run.output += buffer.data();
	// pclose waits for the run to end and returns a wait status, not the exit code; the code has
	// to be unpacked from it.
	int status = ::pclose(pipe);
	run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return run;
}

// Gives each test an empty directory of its own for profiles, scripts, dumps and content.
class ProgramTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// The process id keeps test processes running side by side apart, and the test name keeps
		// the tests of one process apart.
		dir = std::filesystem::temp_directory_path() / ("march_program_" + std::to_string(::getpid()) + "_"
			+ ::testing::UnitTest::GetInstance()->current_test_info()->name());
		// A run that was killed never reached TearDown; if its process id comes round again, its
		// old profile would otherwise be taken for a fresh one.
		std::filesystem::remove_all(dir);
		std::filesystem::create_directories(dir);
	}
	void TearDown() override { std::filesystem::remove_all(dir); }
	std::filesystem::path dir;
};

// A missing, empty or malformed file makes parse throw, which fails the calling test.
nlohmann::json ReadDump(const std::filesystem::path &file)
{
	std::ifstream in(file);
	return nlohmann::json::parse(in);
}

/// The fields of the first component of that type on the object at path.
nlohmann::json Fields(const nlohmann::json &dump, const std::string &path, const std::string &type)
{
	// The search goes on past an object at the path that lacks the component, so objects that
	// share a path are all tried.
	for(const auto &object : dump["objects"])
		if(object["path"] == path)
			for(const auto &component : object["components"])
				if(component["type"] == type)
					return component["fields"];
	// This becomes a JSON null. A caller can ask is_object first; one that reads a bool straight
	// from it gets an exception, and so a failed test.
	return nullptr;
}

// Only the first object at the path is asked. A path that is not in the dump reads as inactive.
bool Active(const nlohmann::json &dump, const std::string &path)
{
	for(const auto &object : dump["objects"])
		if(object["path"] == path)
			return object["activeInHierarchy"].get<bool>();
	return false;
}

} // namespace

TEST_F(ProgramTest, ThreeBotMatchesFromAFreshProfileWinAndPay)
{
	std::filesystem::path profile = dir / "profile.db";
	ProgramRun run = Program("--headless --autoplay 3 --seed 7 --log-level warn --profile " + profile.string());
	ASSERT_EQ(run.exitCode, 0) << run.output;
	EXPECT_NE(run.output.find("match 3: level 3 map 0 level-in-map 2 won"), std::string::npos) << run.output;
	EXPECT_NE(run.output.find("summary: 3 matches, 3 won, 0 lost"), std::string::npos) << run.output;

	// Opened after the program has ended, so it shows what really reached the file. The -1
	// defaults below make a missing key fail instead of passing for a value.
	engine::SqliteStore store(profile);
	EXPECT_EQ(store.GetInt("AllLevels", -1), 4);
	// 200 + 360 + 520 earned, less the upgrades bought: each upgrade's price
	// went from 50 upward with every level bought.
	int spent = 0;
	for(const char *level : {"SULevel", "PSLevel", "OELevell"})
	{
		// Levels start at 1, so a missing key means nothing was bought.
		int bought = store.GetInt(level, 1) - 1;
		// The prices run 50, 145, 240 and so on: an upgrade at level 3 was bought twice and cost
		// 50 + 145 = 195. If that were all, 1080 - 195 = 885 coins would be left.
		for(int i = 0; i < bought; ++i)
			spent += 50 + 95 * i;
	}
	EXPECT_EQ(store.GetInt("TotalCoin", -1), 1080 - spent);
	// Despite the names, LevelIndex is the map and MapIndex the level within it: levels 1 to 3
	// fill map 0, so level 4 is map 1, level-in-map 0.
	EXPECT_EQ(store.GetInt("LevelIndex", -1), 1) << "the first map has three levels";
	EXPECT_EQ(store.GetInt("MapIndex", -1), 0);
}

TEST_F(ProgramTest, BadValuesAreClearErrorsWithExitCodeTwo)
{
	// Each case pairs arguments with a text the error must contain. Exit code 2 is for the command
	// line; 1 is for unsound content and 3 for a bot out of time, as other tests here show.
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
	// A script line is a time in seconds, the action and the object's path. The unnamed stream
	// closes at the end of the statement, so the text is in the file before the program reads it.
	std::ofstream(script) << "0.5 click Canvas/MainMenu/BottomPanel/PlayBtn\n";
	std::filesystem::path dump = dir / "dump.json";
	ProgramRun run = Program("--headless --seconds 3 --input " + script.string() + " --dump " + dump.string() + " --profile "
		+ (dir / "p.db").string() + " --log-level warn");
	ASSERT_EQ(run.exitCode, 0) << run.output;
	std::ifstream in(dump);
	nlohmann::json state = nlohmann::json::parse(in);
	// The component is looked up by type on any object; if the dump holds none, this stays false
	// and the test fails.
	bool matchRunning = false;
	for(const auto &object : state["objects"])
		for(const auto &component : object["components"])
			if(component["type"] == "UIManager")
				matchRunning = component["fields"]["IsGameStart"].get<bool>();
	EXPECT_TRUE(matchRunning) << "the scripted click on play started the match";
	EXPECT_GE(state["time"].get<double>(), 3.0);
}

TEST_F(ProgramTest, NonsenseClockAndSeedValuesAreRefusedWithExitCodeTwo)
{
	// The seed cases also leave out what --headless needs, so the seed's own message has to be
	// reported all the same.
	const std::pair<const char *, const char *> cases[] = {{"--seconds nan", "--seconds: must be a finite number"},
		{"--seconds inf", "--seconds: must be a finite number"}, {"--seconds=-inf", "--seconds: must be a finite number"},
		{"--seconds 0", "--seconds: must be greater than 0"}, {"--seconds -2.5", "--seconds: must be greater than 0"},
		{"--seconds 3s", "--seconds: must be a number of seconds"}, {"--seed -1", "--seed: must be a whole number"},
		{"--seed 99999999999999999999999", "--seed: must be a whole number"}, {"--seed 1.5", "--seed: must be a whole number"}};
	for(const auto &[arguments, message] : cases)
	{
		// Comparisons with nan are false and inf is never reached, so a run that accepted either
		// might not end; the limit turns that into a failure.
		ProgramRun run = Program("--headless " + std::string(arguments) + " --profile " + (dir / "p.db").string(), 60);
		EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.output;
		EXPECT_NE(run.output.find(message), std::string::npos) << arguments << "\n" << run.output;
		EXPECT_LT(run.output.size(), 300u) << "one short line, not a range of 300-digit numbers:\n" << run.output;
	}
	// The largest seed is a seed.
	ProgramRun largest = Program("--headless --seconds 0.5 --seed 18446744073709551615 --log-level warn --profile "
		+ (dir / "p.db").string(), 60);
	// The seed is 2 to the power of 64 minus 1, the top of an unsigned 64-bit integer.
	EXPECT_EQ(largest.exitCode, 0) << largest.output;
}

TEST_F(ProgramTest, ABotThatRunsOutOfTimeExitsWithCodeThree)
{
	// Three matches cannot be played in ten game seconds.
	ProgramRun run = Program("--headless --autoplay 3 --seconds 10 --seed 7 --log-level warn --profile "
		+ (dir / "p.db").string(), 120);
	EXPECT_EQ(run.exitCode, 3) << run.output;
	EXPECT_NE(run.output.find("the bot ran out of time before playing 3 matches"), std::string::npos) << run.output;
}

TEST_F(ProgramTest, ABotToldToTakeTheRescueTakesItOnceAndPlaysTheMatchOn)
{
	// Level 3 with no start units and next to no production: the first
	// opponent to attack takes the player's only area.
	for(bool rescue : {false, true})
	{
		SCOPED_TRACE(rescue);
		// One profile per run, so that the second run does not start from what the first one
		// saved.
		std::filesystem::path profile = dir / (rescue ? "rescue.db" : "plain.db");
		{
			// The block closes the store before the program opens the same file.
			engine::SqliteStore store(profile);
			store.SetInt("AllLevels", 3);
			// This is the level within the map, the "level-in-map 2" of the result line;
			// LevelIndex is left unset, and the line shows map 0.
			store.SetInt("MapIndex", 2);
			store.SetInt("SUCount", 0);
			store.SetFloat("PSTime", .01f);
		}
		ProgramRun run = Program(std::string("--headless --autoplay 1 --seed 3 --log-level warn --seconds 900 ")
			+ (rescue ? "--bot-rescue " : "") + "--profile " + profile.string(), 300);
		// 3 as well: after a lost match the bot does not get back to the
		// menu here and spends the seconds; the result line is printed.
		ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 3) << run.output;
		// The position found is that of the word itself, behind its newline, so the search below
		// for a newline followed by "rescue " can only find a second rescue.
		const std::size_t rescued = run.output.find("rescue 1: level 3 lost in ");
		const std::size_t result = run.output.find("match 1: level 3 map 0 level-in-map 2 ");
		ASSERT_NE(result, std::string::npos) << run.output;
		// A rescue line starts a line; its own text says "rescue taken".
		EXPECT_EQ(run.output.find("\nrescue ", rescued == std::string::npos ? 0 : rescued), std::string::npos)
			<< "one rescue a match at most\n" << run.output;
		if(!rescue)
		{
			EXPECT_EQ(rescued, std::string::npos) << run.output;
			EXPECT_NE(run.output.find("match 1: level 3 map 0 level-in-map 2 lost"), std::string::npos) << run.output;
			// The checks below read from the rescue line, which this run does not have.
			continue;
		}
		ASSERT_NE(rescued, std::string::npos) << run.output;
		EXPECT_LT(rescued, result) << "the rescue comes before the match's result";
		// The rescued match went on past the loss: its seconds count both parts.
		const int lostAt = std::stoi(run.output.substr(rescued + std::string("rescue 1: level 3 lost in ").size()));
		// The blanks matter, as the line also holds "level-in-map". The number starts 4 characters
		// on, and stoi stops at the first character that is not a digit.
		const std::size_t in = run.output.find(" in ", result);
		EXPECT_GT(std::stoi(run.output.substr(in + 4)), lostAt) << run.output;
	}
}

TEST_F(ProgramTest, APausedScriptedRunReachesItsLaterEventsAndEnds)
{
	// Play, pause at 3 s, resume at 5 s, open the pause panel again at 7 s.
	std::filesystem::path script = dir / "input.txt";
	std::ofstream(script) << "0.5 click Canvas/MainMenu/BottomPanel/PlayBtn\n"
						  << "3.0 click Canvas/InGamePanel/TopBar/PauseBtn\n"
						  << "5.0 click Canvas/ExitGamePanel/Panel/ResumeBtn\n"
						  << "7.0 click Canvas/InGamePanel/TopBar/PauseBtn\n";
	// The empty entry leaves --seconds out, so that run has to end by itself once the script is
	// through.
	for(const char *seconds : {" --seconds 9", ""})
	{
		std::filesystem::path dump = dir / "dump.json";
		ProgramRun run = Program("--headless --input " + script.string() + seconds + " --dump " + dump.string()
			+ " --profile " + (dir / "p.db").string() + " --log-level warn", 120);
		ASSERT_EQ(run.exitCode, 0) << (*seconds ? seconds : "the script alone") << "\n" << run.output;
		nlohmann::json state = ReadDump(dump);
		EXPECT_TRUE(Fields(state, "UIManager", "UIManager")["IsGameStart"].get<bool>()) << seconds;
		EXPECT_TRUE(Active(state, "Canvas/ExitGamePanel")) << "the pause at 7 s was reached" << seconds;
		// Script times and --seconds go by the unscaled clock. On the scaled one, stopped at 3,
		// the resume at 5 would never come. Both runs play from 0 to 3 and from 5 to 7, which
		// makes 5 scaled seconds.
		const double unscaled = state["unscaledTime"].get<double>();
		EXPECT_GE(unscaled, *seconds ? 9.0 : 7.0) << seconds;
		// Paused from 3 to 5 s and from 7 s on: the scaled clock stood still.
		EXPECT_NEAR(state["time"].get<double>(), 5.0, 0.25) << seconds;
	}
}

TEST_F(ProgramTest, ADumpIsWrittenWhenALabelHoldsBytesThatAreNotUtf8)
{
	// The desktop publisher answers the settings panel's address question
	// with what it was given; here two bytes that are no UTF-8.
	std::filesystem::path script = dir / "input.txt";
	std::ofstream(script) << "0.5 click Canvas/MainMenu/TopBar/SettingsBtn\n";
	std::filesystem::path dump = dir / "dump.json";
	// The shell's printf turns the two octal escapes into the bytes 0xFF and 0xFE, which occur
	// nowhere in valid UTF-8.
	ProgramRun run = Program("--headless --seconds 2 --input " + script.string() + " --publisher-email \"$(printf 'ab\\377\\376')\""
		+ " --dump " + dump.string() + " --profile " + (dir / "p.db").string() + " --log-level warn", 120);
	ASSERT_EQ(run.exitCode, 0) << run.output;
	nlohmann::json state = ReadDump(dump);
	const nlohmann::json label = Fields(state, "Canvas/SettingPanel/Panel/Publisher/EmailLabel", "Text");
	ASSERT_TRUE(label.is_object()) << "the address label is in the dump";
	// EF BF BD is the UTF-8 form of the replacement character U+FFFD, expected once for each bad
	// byte. By default the JSON library throws when it writes such bytes, and there would be no
	// dump.
	EXPECT_NE(label["text"].get<std::string>().find("ab\xEF\xBF\xBD\xEF\xBF\xBD@marchlands.games"), std::string::npos)
		<< "each invalid byte is replaced: " << label["text"];
}

TEST_F(ProgramTest, ValidateNamesTheFileOfAPrefabThatListsItselfOrNestsWithoutEnd)
{
	// The test rewrites a prefab, so it works on a copy and leaves the source tree alone.
	std::filesystem::path content = dir / "content";
	std::filesystem::copy(std::filesystem::path(MARCH_SOURCE_DIR) / "content", content,
		std::filesystem::copy_options::recursive);
	nlohmann::json marker = ReadDump(content / "prefabs/marker.json");
	marker["prefabs"] = {"prefabs/marker.json"};
	std::ofstream(content / "prefabs/marker.json", std::ios::trunc) << marker.dump();
	ProgramRun looped = Program("--validate --content " + content.string(), 120);
	EXPECT_EQ(looped.exitCode, 1) << looped.output;
	EXPECT_NE(looped.output.find("prefabs/marker.json: the prefab lists itself under \"prefabs\""), std::string::npos)
		<< looped.output;

	// Without this the second run would still meet the loop and not get to show the nesting error.
	marker.erase("prefabs");
	std::string deep;
	// The nesting is written as text because the JSON library dumps nested values by recursion,
	// and 50000 levels could exhaust the stack of the test itself. Both loops run 49999 times, so
	// every opened list and object is closed again.
	for(int i = 1; i < 50000; ++i)
		deep += R"({"name": "n", "children": [)";
	deep += R"({"name": "n"})";
	for(int i = 1; i < 50000; ++i)
		deep += "]}";
	marker["root"]["children"].push_back("DEEP");
	std::string text = marker.dump();
	// The placeholder stands in the dumped text with its quotes, 6 characters in all, and the
	// nested object takes the place of the whole string.
	text.replace(text.find("\"DEEP\""), 6, deep);
	std::ofstream(content / "prefabs/marker.json", std::ios::trunc) << text;
	ProgramRun nested = Program("--validate --content " + content.string(), 120);
	EXPECT_EQ(nested.exitCode, 1) << nested.output.substr(0, 300);
	EXPECT_NE(nested.output.find("prefabs/marker.json: Marker: objects nest more than 64 deep"), std::string::npos)
		<< nested.output.substr(0, 300);
}

// The browser measurement reads these lines; every frame must land in one
// window, the last one short.
TEST_F(ProgramTest, ADebugRunLogsItsStepsInWindowsOfTwentySeconds)
{
	// At 60 steps a second, 45 seconds are 2700 frames: two windows of 1200 and a last one of 300.
	ProgramRun run = Program("--headless --seconds 45 --log-level debug --profile " + (dir / "p.db").string(), 120);
	ASSERT_EQ(run.exitCode, 0) << run.output;
	for(const char *window : {"stepped frames 0 to 1200 in ", "stepped frames 1200 to 2400 in ", "stepped frames 2400 to 2700 in "})
		EXPECT_NE(run.output.find(window), std::string::npos) << window << "\n" << run.output;
	// The run ends with the short window; no empty one may follow it.
	EXPECT_EQ(run.output.find("stepped frames 2700"), std::string::npos);
}

// Art the window cannot load: a folder in the icon's place crashed the
// window while --validate called the content sound, and an SVG past the
// art's limits froze its start. The validator reads every art file as the
// window does.
TEST_F(ProgramTest, ValidateNamesArtThatIsNoFileOrCostsTooMuch)
{
	std::string longPath = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\"><path d=\"M0 0";
	for(int i = 0; i < 400000; ++i)
		longPath += "L" + std::to_string(i * 7 % 64) + " " + std::to_string(i * 13 % 64);
	longPath += "Z\"/></svg>";
	std::string crowded = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">";
	for(int i = 0; i < 200; ++i)
		crowded += "<rect width=\"64\" height=\"1\"/>";
	crowded += "</svg>";
	struct Case {
		const char *file;
		// Empty: the file becomes a folder.
		std::string bytes;
		const char *problem;
	};
	const Case cases[] = {{"icon_app.svg", "", "art/icon_app.svg: is a folder, not a file (the window's icon)"},
		{"panel.svg", "", "art/panel.svg: is a folder, not a file"},
		{"panel.svg", longPath, "art/panel.svg: is larger than 65536 bytes"},
		{"coin.svg", crowded, "art/coin.svg: has 201 elements, more than the 128 art may have"}};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.problem);
		std::filesystem::path content = dir / "content";
		std::filesystem::remove_all(content);
		std::filesystem::copy(std::filesystem::path(MARCH_SOURCE_DIR) / "content", content,
			std::filesystem::copy_options::recursive);
		std::filesystem::path art = content / "art" / c.file;
		std::filesystem::remove(art);
		if(c.bytes.empty())
			std::filesystem::create_directories(art);
		else
			std::ofstream(art, std::ios::binary) << c.bytes;
		ProgramRun run = Program("--validate --content " + content.string(), 120);
		EXPECT_EQ(run.exitCode, 1) << run.output;
		EXPECT_NE(run.output.find(c.problem), std::string::npos) << run.output;
	}
}

// SIGTERM or Ctrl-C in the middle of a bot run: the run ends at once, the
// way a finished one does (summary, dump, profile), with the signal's exit
// code. Before, the signal's default ended the program where it stood.
TEST_F(ProgramTest, AQuitSignalEndsAHeadlessBotRunWithItsSummaryAndDump)
{
	for(int signal : {SIGTERM, SIGINT})
	{
		SCOPED_TRACE(signal);
		const std::filesystem::path profile = dir / ("profile" + std::to_string(signal) + ".db");
		const std::filesystem::path dump = dir / "dump.json";
		launch::Ended run = launch::Run(MARCH_PROGRAM,
			{"--headless", "--autoplay", "500", "--seed", "7", "--log-level", "warn", "--profile", profile.string(),
				"--dump", dump.string()},
			{}, [signal](pid_t child, double, const std::string &output) {
				if(output.find("match 2:") == std::string::npos)
					return false;
				::kill(child, signal);
				return true;
			}, std::chrono::seconds(240));
		ASSERT_FALSE(run.timedOut) << run.output;
		EXPECT_EQ(run.exitCode, 128 + signal) << run.output;
		// The run stops in the frame the signal comes in: no third match. The
		// dump of the whole scene takes its time in a debug build.
		EXPECT_LT(run.afterAction, 10.) << run.output;
		EXPECT_EQ(run.output.find("match 3:"), std::string::npos) << run.output;
		EXPECT_NE(run.output.find("summary: "), std::string::npos) << run.output;
		EXPECT_NO_THROW(ReadDump(dump)) << "the dump is whole";
		engine::SqliteStore store(profile);
		EXPECT_GE(store.GetInt("AllLevels", -1), 2) << "the first win is stored (the second pays when its panel is answered)";
	}
}

// A match no side can end: on the first level no opponent comes for the
// player, and a player without start units or production never has the two
// soldiers an attack takes. The bot spun in such a match until its budget
// ran out (a 5,000-match run could spin for days); it leaves it as a
// stalemate once no area has changed hands for five game minutes, pays and
// counts nothing for it, and plays on.
TEST_F(ProgramTest, AMatchNoSideCanEndIsLeftAsAStalemateAndTheRunGoesOn)
{
	std::filesystem::path profile = dir / "profile.db";
	{
		engine::SqliteStore store(profile);
		store.SetInt("SUCount", 0);
		store.SetFloat("PSTime", .01f);
		store.SetInt("TotalCoin", 0);
	}
	ProgramRun run = Program("--headless --autoplay 2 --seed 3 --log-level warn --profile " + profile.string(), 300);
	ASSERT_EQ(run.exitCode, 0) << run.output;
	for(const char *line : {"match 1: level 1 map 0 level-in-map 0 stalemate in 30", "match 2: level 1 map 0 level-in-map 0 stalemate in 30",
			"summary: 2 matches, 0 won, 0 lost, 2 stalemates, "})
		EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
	engine::SqliteStore store(profile);
	EXPECT_EQ(store.GetInt("AllLevels", 1), 1) << "a stalemate is no win";
	EXPECT_EQ(store.GetInt("TotalCoin", -1), 0) << "nor a loss, which pays";
}
