// window.txt, the window's remembered size, as anything a user or another
// program can leave in its place.
#include "app/WindowFile.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class WindowFileTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		dir = std::filesystem::temp_directory_path() / ("march_window_file_" + std::to_string(::getpid()));
		std::filesystem::remove_all(dir);
		std::filesystem::create_directories(dir);
		file = dir / "window.txt";
	}
	void TearDown() override { std::filesystem::remove_all(dir); }
	std::filesystem::path dir;
	std::filesystem::path file;
};

} // namespace

// A FIFO blocked the start for good, a link to /dev/zero was read until the
// kernel killed the program, a 300 MB file went whole into a log line. Each
// is refused at once, in one short warning naming the file and what it is,
// and left as it is.
TEST_F(WindowFileTest, WhatIsNotASmallFileIsRefusedAtOnceAndLeftAlone)
{
	struct Case {
		const char *name;
		void (*make)(const std::filesystem::path &);
		const char *reason;
	};
	const Case cases[] = {
		{"fifo", [](const std::filesystem::path &at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "is a pipe, not a file"},
		{"link to /dev/zero", [](const std::filesystem::path &at) { std::filesystem::create_symlink("/dev/zero", at); },
			"is a device, not a file"},
		{"folder", [](const std::filesystem::path &at) { std::filesystem::create_directories(at); }, "is a folder, not a file"},
		{"300 MB", [](const std::filesystem::path &at) {
			 std::ofstream(at) << "450 800";
			 std::filesystem::resize_file(at, 300u << 20);
		 }, "is larger than 256 bytes"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		std::filesystem::remove_all(file);
		ASSERT_NO_FATAL_FAILURE(c.make(file));
		engine::LogCapture log;
		const auto started = std::chrono::steady_clock::now();
		EXPECT_EQ(window_file::Remembered(file), WindowSize{});
		EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
		ASSERT_EQ(log.Lines().size(), 1u);
		const std::string line = log.Lines()[0].text;
		EXPECT_NE(line.find(file.string() + ": " + c.reason), std::string::npos) << line;
		EXPECT_LT(line.size(), 300u);
		EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(file))) << "left as it is";
	}
}

TEST(WindowFileParse, SizesAreWholeNumbersInRangeAndASliverIsRaised)
{
	struct Case {
		const char *text;
		WindowSize expected;
	};
	const Case cases[] = {{"450 800\n", {450, 800}}, {"450 800", {450, 800}}, {"  450\t800  \nrest", {450, 800}},
		{"1 1\n", window_file::Smallest}, {"30 1000", {90, 1000}}, {"16384 16384", {16384, 16384}},
		{"0 800", {}}, {"-1 800", {}}, {"16385 800", {}}, {"99999999999999999999 800", {}}, {"450", {}},
		{"450 800 12", {}}, {"wide and tall", {}}, {"", {}}, {"\n450 800", {}}};
	for(const Case &c : cases)
	{
		std::string problem;
		std::optional<WindowSize> size = window_file::Parse(c.text, problem);
		EXPECT_EQ(size.value_or(WindowSize{}), c.expected) << "\"" << c.text << "\"";
		EXPECT_EQ(size.has_value(), problem.empty()) << "\"" << c.text << "\"";
	}
	// What the log quotes of a damaged line is short and printable.
	std::string problem;
	EXPECT_FALSE(window_file::Parse(std::string(1000, '\x01'), problem));
	EXPECT_LT(problem.size(), 300u);
	EXPECT_EQ(problem.find('\x01'), std::string::npos) << problem;
}

TEST_F(WindowFileTest, ARememberedSizeReadsBack)
{
	window_file::Remember(file, {450, 800});
	EXPECT_EQ(window_file::Remembered(file), (WindowSize{450, 800}));
	EXPECT_FALSE(std::filesystem::exists(dir / "window.txt.new"));
	EXPECT_EQ(window_file::Remembered(dir / "none.txt"), WindowSize{}) << "none stored: fit the display";
}
