#include "app/QuitSignals.h"

#include <atomic>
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
	// The frame loops end the run the normal way; past the grace, or at a
	// second signal, the run is ended here.
	timespec grace{static_cast<time_t>(GraceSeconds), 0};
	siginfo_t again{};
	while(sigtimedwait(&set, &again, &grace) < 0 && errno == EINTR)
		continue;
	Say("marchlands: signal " + std::to_string(signal) + " and the run did not end within "
		+ std::to_string(static_cast<int>(GraceSeconds)) + " s; it ends now, with what is stored kept\n");
	::_exit(ExitCode(signal));
}

} // namespace

void Watch()
{
	sigset_t set = QuitSet();
	pthread_sigmask(SIG_BLOCK, &set, nullptr);
	std::thread(WatchThread, set).detach();
}

int Received()
{
	return received.load(std::memory_order_relaxed);
}

} // namespace quit_signals
