// A kill must never cost the player a result, nor pay one twice. The real
// game is killed with SIGKILL at random moments while the bot plays, again
// and again on one profile, and each time the profile is opened the way the
// next launch opens it. Random kills rarely land between two writes of one
// result, so the same property is also checked at every point a kill could
// stop the game: after each write that reached the disk, in process.
//
// The bot plays as fast as the build runs: a Release build wins dozens of
// levels between two kills. So a run is also killed as soon as it reports a
// match at the level where the profile is started afresh, which keeps every
// run short of level 100 (whose panel erases the profile) at any speed.
#include "Ledger.h"
#include "ProfileFile.h"
#include "Program.h"
#include "Journal.h"

#include "app/AutoPlayer.h"
#include "engine/backends/headless/Harness.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/platform/store/SqliteStore.h"
#include "game/framework/RegisterGame.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <sstream>

using namespace reliability;

namespace {

constexpr int Kills = 50;
// From this level a run is killed at once and the profile started afresh.
constexpr long long FreshFrom = 90;

// The level a "match N: level L ..." line reports.
long long LevelOf(const std::string &line)
{
	const std::size_t at = line.find(": level ");
	return at == std::string::npos ? 0 : std::stoll(line.substr(at + 8));
}

long long Level(const Values &values)
{
	auto found = values.find("AllLevels");
	return found == values.end() ? 1 : std::get<long long>(found->second);
}

struct MatchLines {
	int won = 0;
	int lost = 0;
	bool lastWon = false;
	bool lastLost = false;
};

MatchLines Count(const std::vector<std::string> &lines)
{
	MatchLines count;
	for(const std::string &line : lines)
	{
		count.lastWon = line.find(" won in ") != std::string::npos;
		count.lastLost = line.find(" lost in ") != std::string::npos;
		count.won += count.lastWon;
		count.lost += count.lastLost;
	}
	return count;
}

class CrashSafety : public Scratch {};

} // namespace

TEST_F(CrashSafety, KillsDuringPlayLoseNoWinAndPayNoneTwice)
{
	const std::filesystem::path path = dir / "profile.db";
	ProfileFile profile(path);
	std::mt19937 random(20261223);
	// From the loading of the content to a few matches in.
	std::uniform_int_distribution<int> moment(150, 2500);

	const std::vector<int> maps = CampaignMaps(std::string(MARCH_SOURCE_DIR) + "/content");
	Values before;
	long long lossesAtLeast = 0;
	long long lossesAtMost = 0;
	int matches = 0;
	int survived = 0;
	for(int kill = 0; kill < Kills; ++kill)
	{
		SCOPED_TRACE("kill " + std::to_string(kill + 1));
		std::vector<std::string> lines;
		RunOptions options;
		options.killAfter = std::chrono::milliseconds(moment(random));
		options.onLine = [&](const std::string &line, pid_t child) {
			if(line.rfind("match ", 0) != 0)
				return;
			lines.push_back(line);
			if(LevelOf(line) >= FreshFrom)
				::kill(child, SIGKILL);
		};
		Finished run = RunProgram({"--headless", "--autoplay", "100000", "--seed", std::to_string(kill + 1), "--log-level",
			"error", "--profile", path.string()}, options);
		const int failuresBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
		ASSERT_EQ(run.signal, SIGKILL) << "the game ended before its kill\n" << run.out << run.err;
		EXPECT_EQ(run.err, "") << "no error line before the kill";

		{
			// The next launch, which creates the profile if the kill came
			// before the game had.
			engine::SqliteStore store(path);
			ASSERT_TRUE(store.IsPersistent()) << store.Problem();
		}
		ASSERT_EQ(profile.Integrity(), "ok");
		const Values now = LedgerValues(profile.Read());
		EXPECT_EQ(CheckKinds(now), "");
		const LedgerResult ledger = CheckLedger(now, maps);
		EXPECT_EQ(ledger.problem, "");

		// A win is stored after its line is printed, so the last one may
		// not have been stored yet; a loss pays after its line too.
		const MatchLines count = Count(lines);
		const long long wins = Level(now) - Level(before);
		EXPECT_TRUE(wins == count.won || (count.lastWon && wins == count.won - 1))
			<< wins << " levels advanced for " << count.won << " wins printed";
		lossesAtMost += count.lost;
		lossesAtLeast += count.lost - (count.lastLost ? 1 : 0);
		EXPECT_GE(ledger.lossPays, lossesAtLeast);
		EXPECT_LE(ledger.lossPays, lossesAtMost);
		ASSERT_LT(Level(now), 100) << "the game-finished panel erases the profile at 100";

		matches += static_cast<int>(lines.size());
		before = now;
		if(::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() == failuresBefore)
			++survived;
		// A fast machine gets there within the kills: go on with a new profile.
		if(Level(now) >= FreshFrom)
		{
			for(const char *suffix : {"", "-wal", "-shm"})
				std::filesystem::remove(path.string() + suffix);
			before.clear();
			lossesAtLeast = lossesAtMost = 0;
		}
	}
	EXPECT_EQ(survived, Kills);
	std::cout << "kills survived: " << survived << " of " << Kills << ", " << matches << " matches finished between them, "
		<< "level " << Level(before) << " reached\n";
	RecordProperty("kills_survived", survived);
	RecordProperty("matches", matches);
}

TEST(CrashSafetyJournal, EveryStateAKillCouldLeaveIsWhole)
{
	engine::SetLogLevel("off");
	RegisterGameClasses();
	Journal journal;
	engine::Harness::Settings settings;
	settings.store = &journal;
	settings.seed = 11;
	engine::Harness harness(settings);
	engine::ContentLoader loader(std::string(MARCH_SOURCE_DIR) + "/content");
	harness.GetWorld().LoadScene(loader.Scene("scene.json"));

	// Two maps: wins, upgrades, a finished map and its gift flow.
	std::ostringstream out;
	AutoPlayer bot(harness, 8, out);
	ASSERT_TRUE(bot.Run(60L * 60 * 60 * 8)) << out.str();
	engine::SetLogLevel("info");

	const std::vector<int> maps = CampaignMaps(std::string(MARCH_SOURCE_DIR) + "/content");
	long long losses = 0;
	for(const AutoPlayer::Match &match : bot.Matches())
		losses += !match.won;
	const long long wins = static_cast<long long>(bot.Matches().size()) - losses;
	ASSERT_GT(journal.Durable().size(), 50u);
	for(std::size_t i = 0; i < journal.Durable().size(); ++i)
	{
		const Values &state = journal.Durable()[i];
		SCOPED_TRACE("after commit " + std::to_string(i + 1) + " of " + std::to_string(journal.Durable().size()));
		ASSERT_EQ(CheckKinds(state), "");
		const LedgerResult ledger = CheckLedger(state, maps);
		ASSERT_EQ(ledger.problem, "");
		ASSERT_LE(ledger.lossPays, losses);
	}
	EXPECT_EQ(Level(journal.Durable().back()), 1 + wins) << out.str();
	std::cout << journal.Durable().size() << " states a kill could leave checked over " << bot.Matches().size()
			  << " matches\n";
}

TEST_F(CrashSafety, AKilledWriteGroupKeepsNoneOfItsWrites)
{
	const std::filesystem::path path = dir / "profile.db";
	for(const bool groupEnded : {false, true})
	{
		SCOPED_TRACE(groupEnded ? "killed after the group" : "killed inside the group");
		std::filesystem::remove(path);
		int ready[2];
		ASSERT_EQ(pipe(ready), 0);
		const pid_t child = fork();
		if(child == 0)
		{
			engine::SqliteStore store(path);
			store.SetInt("before", 1);
			{
				engine::WriteGroup group(store);
				store.SetInt("TotalCoin", 200);
				store.SetInt("AllLevels", 2);
				if(!groupEnded)
				{
					(void)!write(ready[1], "x", 1);
					pause();
				}
			}
			(void)!write(ready[1], "x", 1);
			pause();
		}
		char signal = 0;
		ASSERT_EQ(read(ready[0], &signal, 1), 1);
		kill(child, SIGKILL);
		waitpid(child, nullptr, 0);
		close(ready[0]);
		close(ready[1]);

		engine::SqliteStore store(path);
		EXPECT_EQ(store.GetInt("before", 0), 1);
		EXPECT_EQ(store.HasKey("TotalCoin"), groupEnded);
		EXPECT_EQ(store.HasKey("AllLevels"), groupEnded);
	}
}
