#pragma once
// The fixture of the screenshot tests: runs the real program with the real
// content in a window on a private X server (xvfb-run) until a named game
// second, then reads back the screenshot it saved and the state it dumped
// in the same frame. The screenshots are kept as build artefacts; the dump
// is kept beside its screenshot when a check fails.

#include "DumpScene.h"
#include "Picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace shots {

/// One run's picture and the scene it shows.
struct Shot {
	std::filesystem::path png;
	std::unique_ptr<Picture> picture;
	std::unique_ptr<DumpScene> scene;
	/// What the program printed (standard output and error).
	std::string output;
	/// The window size file beside the profile after the run; empty when
	/// there is none.
	std::string windowFile;

	/// For check messages: where to look.
	std::string Where() const { return "(screenshot: " + png.string() + ")"; }
};

/// What to run: an input file, the game second of the screenshot and the
/// profile values stored before the start.
struct ShotPlan {
	std::string name;
	std::string input;
	double seconds = 2.;
	std::map<std::string, int> profile;
};

/// A plan as a test parameter prints as its name.
inline void PrintTo(const ShotPlan &plan, std::ostream *out)
{
	*out << plan.name;
}

class ShotTest : public ::testing::Test {
protected:
	void SetUp() override;
	void TearDown() override;

	/// Runs the program on a fresh profile; a failed run or an unreadable
	/// result fails the test. Call through ASSERT_NO_FATAL_FAILURE.
	void Take(const ShotPlan &plan);

	Shot shot;
	/// Written beside the profile before the run as the remembered window
	/// size; none when empty.
	std::string windowFileBefore;
	/// More command-line options for the run, as the shell reads them.
	std::string arguments;
	/// The device's language as SDL reads it (LANGUAGE): the shots are in
	/// English whatever the machine's locale, unless a test asks otherwise.
	std::string language = "en_US";

private:
	std::filesystem::path dir;
	std::filesystem::path dump;
};

} // namespace shots
