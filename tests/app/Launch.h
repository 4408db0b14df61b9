#pragma once
// The real program as a child process the test can signal and time: its
// standard output and error read together as they come, a hook called
// every few milliseconds with the child's pid and the time since the
// start (to send a signal or close its window), and a limit past which the
// child is killed and the run reported as timed out.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace launch {

struct Ended {
	/// The exit code, or -1 when a signal ended the child.
	int exitCode = -1;
	int signal = 0;
	bool timedOut = false;
	std::string output;
	/// Seconds from the start to the end, and from the hook's first true
	/// answer (the moment it acted) to the end; negative when it never acted.
	double seconds = 0.;
	double afterAction = -1.;
};

/// Runs program with arguments and extra environment ("NAME=value").
/// during(pid, seconds, output so far) returns true once it has acted.
inline Ended Run(const std::string &program, const std::vector<std::string> &arguments,
	const std::vector<std::string> &environment, const std::function<bool(pid_t, double, const std::string &)> &during,
	std::chrono::seconds limit)
{
	using Clock = std::chrono::steady_clock;
	Ended ended;
	int out[2];
	if(::pipe(out) != 0)
		return ended;
	const Clock::time_point start = Clock::now();
	pid_t child = ::fork();
	if(child == 0)
	{
		::dup2(out[1], STDOUT_FILENO);
		::dup2(out[1], STDERR_FILENO);
		::close(out[0]);
		::close(out[1]);
		for(const std::string &setting : environment)
			::putenv(const_cast<char *>(setting.c_str()));
		std::vector<char *> argv{const_cast<char *>(program.c_str())};
		for(const std::string &argument : arguments)
			argv.push_back(const_cast<char *>(argument.c_str()));
		argv.push_back(nullptr);
		::execv(program.c_str(), argv.data());
		::_exit(127);
	}
	::close(out[1]);
	auto since = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
	Clock::time_point acted{};
	bool hasActed = false;
	bool open = true;
	int status = 0;
	while(true)
	{
		if(open)
		{
			pollfd ready{out[0], POLLIN, 0};
			if(::poll(&ready, 1, 5) > 0)
			{
				char buffer[4096];
				ssize_t got = ::read(out[0], buffer, sizeof(buffer));
				if(got > 0)
					ended.output.append(buffer, static_cast<std::size_t>(got));
				else
					open = false;
			}
		}
		else
			::usleep(5000);
		if(::waitpid(child, &status, WNOHANG) == child)
			break;
		if(!hasActed && during && during(child, since(start), ended.output))
		{
			hasActed = true;
			acted = Clock::now();
		}
		if(since(start) > static_cast<double>(limit.count()))
		{
			::kill(child, SIGKILL);
			::waitpid(child, &status, 0);
			ended.timedOut = true;
			break;
		}
	}
	ended.seconds = since(start);
	if(hasActed)
		ended.afterAction = since(acted);
	// What is still in the pipe.
	for(char buffer[4096];;)
	{
		ssize_t got = ::read(out[0], buffer, sizeof(buffer));
		if(got <= 0)
			break;
		ended.output.append(buffer, static_cast<std::size_t>(got));
	}
	::close(out[0]);
	if(WIFEXITED(status))
		ended.exitCode = WEXITSTATUS(status);
	else if(WIFSIGNALED(status))
		ended.signal = WTERMSIG(status);
	return ended;
}

} // namespace launch
