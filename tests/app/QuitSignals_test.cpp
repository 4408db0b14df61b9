// A quit signal ends the program even while its main thread is busy
// elsewhere (a load, a slow frame): SDL turned SIGTERM into an event only a
// finished frame read, so a start that took minutes could not be stopped.
#include "app/QuitSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child's exit status after a signal sent after `after`, and how long
// the child took to end.
struct Ended {
	int status = 0;
	std::chrono::duration<double> took{};
};

Ended SignalBusyChild(int signal, bool second, void (*busy)())
{
	pid_t child = ::fork();
	if(child == 0)
	{
		quit_signals::Watch();
		busy();
		::_exit(0);
	}
	std::this_thread::sleep_for(std::chrono::milliseconds(200));
	const auto sent = std::chrono::steady_clock::now();
	::kill(child, signal);
	if(second)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
		::kill(child, signal);
	}
	Ended ended;
	::waitpid(child, &ended.status, 0);
	ended.took = std::chrono::steady_clock::now() - sent;
	return ended;
}

} // namespace

TEST(QuitSignals, ABusyRunEndsAfterTheGraceOrAtASecondSignal)
{
	// Thirty seconds of work that never looks at the flag.
	auto busy = [] {
		const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		while(std::chrono::steady_clock::now() < until)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
	};
	for(int signal : {SIGTERM, SIGINT, SIGHUP})
	{
		SCOPED_TRACE(signal);
		Ended once = SignalBusyChild(signal, false, busy);
		ASSERT_TRUE(WIFEXITED(once.status)) << "ended by the program, not the signal";
		EXPECT_EQ(WEXITSTATUS(once.status), quit_signals::ExitCode(signal));
		EXPECT_GE(once.took.count(), quit_signals::GraceSeconds * .9) << "the run had its grace to end itself";
		EXPECT_LT(once.took.count(), quit_signals::GraceSeconds + 2.);
	}
	Ended twice = SignalBusyChild(SIGTERM, true, busy);
	ASSERT_TRUE(WIFEXITED(twice.status));
	EXPECT_EQ(WEXITSTATUS(twice.status), quit_signals::ExitCode(SIGTERM));
	EXPECT_LT(twice.took.count(), 1.) << "a second signal does not wait";
}

// A run that has seen the signal ends on its own, even when its ending
// (the dump, the profile's close) takes longer than the grace.
TEST(QuitSignals, ARunThatAsksEndsOnItsOwnEvenPastTheGrace)
{
	Ended ended = SignalBusyChild(SIGTERM, false, [] {
		while(!quit_signals::Asked())
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		std::this_thread::sleep_for(std::chrono::duration<double>(quit_signals::GraceSeconds + 1.));
		::_exit(quit_signals::Received() == SIGTERM ? 7 : 8);
	});
	ASSERT_TRUE(WIFEXITED(ended.status));
	EXPECT_EQ(WEXITSTATUS(ended.status), 7);
	EXPECT_GE(ended.took.count(), quit_signals::GraceSeconds + 1.);
}
