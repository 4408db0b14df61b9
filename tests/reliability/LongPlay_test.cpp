// A long evening of play: the bot plays many matches in one run of the real
// game with its pointer wandering between moves. Nothing may crash and no
// error line may appear. The memory in use must stay flat: the campaign's
// 100 levels grow from small maps to large ones, so the first pass through
// them sets the high-water mark, and from the end of it to the end of the run
// the memory may not grow by more than a few MB; a leak of a few kB a match
// would show as megabytes by then. Under the sanitizers the memory is not
// compared, since their quarantine holds freed memory on purpose.
#include "ProfileFile.h"
#include "Program.h"

#include <gtest/gtest.h>

#include <iostream>
#include <vector>

using namespace reliability;

namespace {

class LongPlay : public Scratch {};

} // namespace

TEST_F(LongPlay, ManyMatchesWithANoisyPointerStayCleanAndFlat)
{
	constexpr int Matches = 300;

	std::vector<long> resident;
	int lines = 0;
	RunOptions options;
	options.onLine = [&](const std::string &line, pid_t child) {
		if(line.rfind("match ", 0) != 0)
			return;
		++lines;
		// Read while the next match runs, so the process is surely there.
		if(lines < Matches)
			resident.push_back(ResidentKilobytes(child));
	};
	const std::filesystem::path profile = dir / "profile.db";
	const Finished run = RunProgram({"--headless", "--autoplay", std::to_string(Matches), "--bot-noise", "--seed", "300",
		"--log-level", "warn", "--profile", profile.string()}, options);

	ASSERT_EQ(run.exitCode, 0) << run.err;
	EXPECT_EQ(lines, Matches);
	EXPECT_NE(run.out.find("summary: " + std::to_string(Matches) + " matches"), std::string::npos) << run.out;
	for(const std::string &line : run.Problems())
		EXPECT_NE(line.find("[warning]"), std::string::npos) << "an error line: " << line;
	std::size_t summary = run.out.find("summary: ");
	std::cout << run.out.substr(summary == std::string::npos ? 0 : summary);
#if MARCH_LONG_PLAY_MEMORY
	// After one pass through the campaign, and near the end.
	constexpr int EarlyMatch = 100;
	constexpr int LateMatch = Matches - 1;
	constexpr long AllowedGrowthKilobytes = 4 * 1024;
	ASSERT_EQ(resident.size(), static_cast<std::size_t>(Matches - 1));
	std::cout << "resident memory (kB) after match";
	for(int match = 50; match <= LateMatch; match += 50)
		std::cout << " " << match << ": " << resident[match - 1];
	std::cout << ", " << LateMatch << ": " << resident[LateMatch - 1] << "\n";
	const long early = resident[EarlyMatch - 1];
	const long late = resident[LateMatch - 1];
	ASSERT_GT(early, 0);
	EXPECT_LT(late - early, AllowedGrowthKilobytes);
	RecordProperty("rss_early_kb", static_cast<int>(early));
	RecordProperty("rss_late_kb", static_cast<int>(late));
#endif
}
