#include "app/QuitSignals.h"

#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <string>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace quit_signals {

namespace {

std::atomic<int> received{0};
std::atomic<bool> ending{false};

sigset_t QuitSet()
{
	sigset_t set;
	sigemptyset(&set);
	sigaddset(&set, SIGINT);
	sigaddset(&set, SIGTERM);
	sigaddset(&set, SIGHUP);
	return set;
}

void Say(const std::string &text)
{
	// Not the log: the main thread may hold its lock for good.
	for(std::size_t done = 0; done < text.size();)
	{
		ssize_t wrote = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
		if(wrote <= 0 && errno != EINTR)
			return;
		done += wrote > 0 ? static_cast<std::size_t>(wrote) : 0;
	}
}

[[noreturn]] void WatchThread(sigset_t set)
{
	int signal = 0;
	while(sigwait(&set, &signal) != 0)
		continue;
	received = signal;
	// The frame loops end the run the normal way; one that has not seen the
	// signal within the grace, or is still ending long after, or any at a
	// second signal, is ended here.
	using Clock = std::chrono::steady_clock;
	const Clock::time_point start = Clock::now();
	std::string why;
	while(why.empty())
	{
		const double waited = std::chrono::duration<double>(Clock::now() - start).count();
		if(waited >= (ending ? EndingSeconds : GraceSeconds))
			why = ending ? "the run took too long to end" : "the run did not see it within "
				+ std::to_string(static_cast<int>(GraceSeconds)) + " s";
		timespec step{0, 50 * 1000 * 1000};
		siginfo_t again{};
		if(why.empty() && sigtimedwait(&set, &again, &step) > 0)
			why = "a second signal came";
	}
	Say("marchlands: signal " + std::to_string(signal) + ", and " + why + "; it ends now, with what is stored kept\n");
	::_exit(ExitCode(signal));
}

} // namespace

void Watch()
{
	sigset_t set = QuitSet();
	pthread_sigmask(SIG_BLOCK, &set, nullptr);
	std::thread(WatchThread, set).detach();
}

bool Asked()
{
	if(!received.load(std::memory_order_relaxed))
		return false;
	ending = true;
	return true;
}

int Received()
{
	return received.load(std::memory_order_relaxed);
}

} // namespace quit_signals
