/*
 * Each Take runs the program once through a shell and turns the files it leaves into shot. SetUp
 * makes a private temporary directory, Take puts the profile, window size and input script there,
 * and TearDown deletes it. The screenshot goes to MARCH_SHOTS instead and so outlives the test. A
 * test sets windowFileBefore, arguments and language before it calls Take, which reads them while
 * preparing the run.
 */
#include "ShotTest.h"

#include "engine/platform/store/SqliteStore.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>

namespace shots {

namespace {

// Within single quotes the shell expands nothing, so only a quote itself needs care: it closes the
// string, adds an escaped quote and reopens it. The text it's becomes 'it'\''s'.
std::string Quoted(const std::string &text)
{
	std::string quoted = "'";
	for(char c : text)
		quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
	return quoted + "'";
}

// Exit code and everything printed.
std::pair<int, std::string> RunCommand(const std::string &command)
{
	std::string output;
	FILE *pipe = ::popen((command + " 2>&1").c_str(), "r");
	if(!pipe)
		return {-1, "cannot start: " + command};
	// A line longer than the buffer arrives in pieces, which the appending joins again.
	std::array<char, 4096> buffer{};
	while(std::fgets(buffer.data(), buffer.size(), pipe))
		output += buffer.data();
	int status = ::pclose(pipe);
	// A shell ended by a signal has no exit code; -1 keeps it from passing for success.
	return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

} // namespace

void ShotTest::SetUp()
{
	if(std::string(MARCH_XVFB_RUN).empty() || !std::filesystem::exists(MARCH_XVFB_RUN))
		GTEST_SKIP() << "xvfb-run was not found when the build was configured (packages xvfb and xauth): "
						"no window can be opened for the screenshots";
	// The process id and test name keep tests running in parallel out of each other's files.
	dir = std::filesystem::temp_directory_path() / ("march_shots_" + std::to_string(::getpid()) + "_"
		+ ::testing::UnitTest::GetInstance()->current_test_info()->name());
	std::filesystem::remove_all(dir);
	std::filesystem::create_directories(dir);
}

void ShotTest::TearDown()
{
	// TearDown also runs after a skip in SetUp, when dir was never set.
	if(dir.empty())
		return;
	if(HasFailure() && !dump.empty() && std::filesystem::exists(dump))
	{
		std::filesystem::path kept = shot.png;
		kept.replace_extension(".json");
		std::error_code ignored;
		std::filesystem::copy_file(dump, kept, std::filesystem::copy_options::overwrite_existing, ignored);
		std::cout << "the state dump of the failed shot is kept at " << kept.string() << "\n";
	}
	std::filesystem::remove_all(dir);
}

void ShotTest::Take(const ShotPlan &plan)
{
	std::filesystem::path profile = dir / "profile.db";
	// Every run starts from a fresh profile, also a test's second: the first
	// run's progress and leaving time would show the next a menu instead.
	for(const char *suffix : {"", "-wal", "-shm"})
		std::filesystem::remove(profile.string() + suffix);
	if(!plan.profile.empty())
	{
		// The store lives only in this block, so it is destroyed before the program opens the same
		// profile.
		engine::SqliteStore store(profile);
		ASSERT_TRUE(store.IsPersistent()) << store.Problem();
		for(const auto &[key, value] : plan.profile)
			store.SetInt(key, value);
	}
	const std::filesystem::path windowFile = dir / "window.txt";
	if(!windowFileBefore.empty())
		std::ofstream(windowFile) << windowFileBefore;
	dump = dir / "dump.json";
	std::filesystem::create_directories(MARCH_SHOTS);
	shot.png = std::filesystem::path(MARCH_SHOTS) / (plan.name + ".png");
	// With the old picture gone, finding one after the run proves that this run saved it.
	std::filesystem::remove(shot.png);

	// No sound card behind Xvfb; the dummy driver keeps ALSA quiet.
	std::string command = "SDL_AUDIODRIVER=dummy LANGUAGE=" + Quoted(language) + " " + Quoted(MARCH_XVFB_RUN) + " -a -s '-screen 0 1280x1024x24' "
		+ Quoted(MARCH_PROGRAM) + " --content " + Quoted(MARCH_CONTENT) + " --seed 7 --log-level warn"
		+ " --seconds " + std::to_string(plan.seconds) + " --screenshot " + Quoted(shot.png.string()) + " --dump "
		+ Quoted(dump.string()) + " --profile " + Quoted(profile.string());
	if(!arguments.empty())
		command += " " + arguments;
	if(!plan.input.empty())
	{
		std::filesystem::path input = dir / "input.txt";
		std::ofstream(input) << plan.input;
		command += " --input " + Quoted(input.string());
	}
	auto [exitCode, output] = RunCommand(command);
	shot.output = output;
	// getline drops the line end, so a stored "450 800\n" compares as "450 800".
	if(std::ifstream stored{windowFile})
		std::getline(stored, shot.windowFile);
	ASSERT_EQ(exitCode, 0) << command << "\n" << output;
	ASSERT_TRUE(std::filesystem::exists(shot.png)) << command << "\n" << output;
	std::cout << "screenshot " << plan.name << ": " << shot.png.string() << "\n";
	RecordProperty("screenshot", shot.png.string());

	try
	{
		// The picture comes first because its size is the frame size given to the scene.
		shot.picture = std::make_unique<Picture>(shot.png);
		std::ifstream in(dump);
		shot.scene = std::make_unique<DumpScene>(nlohmann::json::parse(in),
			engine::Vec2{static_cast<float>(shot.picture->Width()), static_cast<float>(shot.picture->Height())});
	}
	catch(const std::exception &error)
	{
		FAIL() << error.what() << " " << shot.Where();
	}
}

} // namespace shots
