// A kill must cost neither a write that returned nor the file's integrity. A
// child process writes an ever-growing counter and reports each returned write
// through a pipe; the parent kills it at a random moment, then reopens the file
// the way the next launch of the game would.

#include "engine/platform/store/SqliteStore.h"
#include "RawDatabase.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>

namespace engine::test {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void WriteCounterForever(const std::filesystem::path &path, int reportPipe)
{
	SqliteStore store(path);
	if(!store.IsPersistent())
		_exit(2);
	for(int n = store.GetInt("n") + 1;; ++n)
	{
		store.SetInt("n", n);
		if(write(reportPipe, &n, sizeof n) != static_cast<ssize_t>(sizeof n))
			_exit(3);
	}
}

// Reads the child's reports, kills it once killAfter has passed since the
// first one, then drains what it reported before it died. The minute-long
// guard only stops a broken child from hanging the test.
std::optional<int> ReadReportsThenKill(int reportPipe, pid_t child, Clock::duration killAfter)
{
	const Clock::time_point giveUp = Clock::now() + std::chrono::minutes(1);
	std::optional<Clock::time_point> killAt;
	std::optional<int> last;
	std::string pending;
	bool killed = false;
	for(;;)
	{
		const Clock::time_point now = Clock::now();
		if(!killed && ((killAt && now >= *killAt) || now >= giveUp))
		{
			kill(child, SIGKILL);
			killed = true;
		}
		pollfd ready{reportPipe, POLLIN, 0};
		if(poll(&ready, 1, 5) <= 0)
			continue;
		char buffer[4096];
		const ssize_t got = read(reportPipe, buffer, sizeof buffer);
		// End of file: the child is gone and everything it sent has been read.
		if(got <= 0)
			break;
		pending.append(buffer, static_cast<size_t>(got));
		for(; pending.size() >= sizeof(int); pending.erase(0, sizeof(int)))
		{
			int value = 0;
			std::memcpy(&value, pending.data(), sizeof value);
			last = value;
		}
		if(!killAt && last)
			killAt = Clock::now() + killAfter;
	}
	return last;
}

TEST(SqliteStoreCrash, KilledWriterLosesNoWriteThatReturned)
{
	TempDir dir;
	const std::filesystem::path path = dir / "profile.db";
	const unsigned seed = std::random_device()();
	SCOPED_TRACE("seed " + std::to_string(seed));
	std::mt19937 random(seed);
	std::uniform_int_distribution<int> killAfterMicroseconds(0, 30000);

	int stored = 0;
	for(int round = 0; round < 5; ++round)
	{
		SCOPED_TRACE("round " + std::to_string(round));
		int reports[2];
		ASSERT_EQ(pipe(reports), 0);
		std::fflush(nullptr);
		const pid_t child = fork();
		ASSERT_GE(child, 0);
		if(child == 0)
		{
			close(reports[0]);
			WriteCounterForever(path, reports[1]);
		}
		close(reports[1]);
		const std::optional<int> last = ReadReportsThenKill(reports[0], child,
			std::chrono::microseconds(killAfterMicroseconds(random)));
		close(reports[0]);
		int status = 0;
		ASSERT_EQ(waitpid(child, &status, 0), child);
		ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself: " << status;
		ASSERT_TRUE(last) << "the writer reported no write";
		// Each launch goes on from what the last one left.
		EXPECT_GT(*last, stored);

		{
			RawDatabase raw(path);
			EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
		}
		SqliteStore reopened(path);
		ASSERT_TRUE(reopened.IsPersistent()) << reopened.Problem();
		stored = reopened.GetInt("n");
		EXPECT_GE(stored, *last);
		// At most the one write that was committed but not yet reported.
		EXPECT_LE(stored, *last + 1);
	}
}

} // namespace
} // namespace engine::test
