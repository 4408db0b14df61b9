#pragma once
// The real marchlands program as a child process: its standard output and
// standard error read apart, each output line handed to the caller as it
// arrives (with the child still running, so its memory can be read), and,
// when asked, a SIGKILL at a set moment. The damaged-file cases need the
// child to meet file permissions the way a player's account does, which a
// root CI runner would otherwise override, and the full-disk cases need a
// limit on the size of its files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/capability.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace reliability {

struct RunOptions {
	/// Killed with SIGKILL once this long has passed since the start.
	std::optional<std::chrono::milliseconds> killAfter;
	/// Permission checks apply to the child even when the tests run as root.
	bool obeyFilePermissions = false;
	/// No file the child writes may grow past this many bytes, the way a
	/// full disk stops it: the system's limit on file sizes needs neither
	/// privilege nor a file system of its own.
	std::optional<rlim_t> fileSizeLimit;
	/// Each line of standard output, with the child's pid while it runs.
	std::function<void(const std::string &line, pid_t child)> onLine;
	/// A child that runs longer is killed and the run reported as timed out.
	std::chrono::seconds limit{1400};
};

struct Finished {
	/// The exit code, or -1 when a signal ended the child.
	int exitCode = -1;
	int signal = 0;
	bool timedOut = false;
	std::string out;
	std::string err;

	/// Log lines of standard error at warning level or above.
	std::vector<std::string> Problems() const
	{
		std::vector<std::string> lines;
		std::istringstream in(err);
		for(std::string line; std::getline(in, line);)
			if(line.find("[warning]") != std::string::npos || line.find("[error]") != std::string::npos
				|| line.find("[critical]") != std::string::npos)
				lines.push_back(line);
		return lines;
	}
};

namespace detail {

// In the child, before exec. Root keeps its uid, but without these two
// capabilities the file's mode bits bind it like any owner. Dropped from the
// bounding set, they stay dropped across exec.
inline bool DropFileOverride()
{
	return prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0
		&& prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0;
}

} // namespace detail

/// Exit code of a child that could not meet file permissions as asked.
constexpr int CannotObeyPermissions = 125;

inline Finished RunProgram(const std::vector<std::string> &arguments, const RunOptions &options = {})
{
	Finished result;
	int outPipe[2];
	int errPipe[2];
	if(pipe(outPipe) != 0 || pipe(errPipe) != 0)
	{
		ADD_FAILURE() << "pipe failed";
		return result;
	}
	std::vector<char *> argv;
	std::string program = MARCH_PROGRAM;
	argv.push_back(program.data());
	std::vector<std::string> copies = arguments;
	for(std::string &argument : copies)
		argv.push_back(argument.data());
	argv.push_back(nullptr);

	const auto start = std::chrono::steady_clock::now();
	const pid_t child = fork();
	if(child == 0)
	{
		dup2(outPipe[1], STDOUT_FILENO);
		dup2(errPipe[1], STDERR_FILENO);
		close(outPipe[0]);
		close(errPipe[0]);
		close(outPipe[1]);
		close(errPipe[1]);
		int devNull = open("/dev/null", O_RDONLY);
		dup2(devNull, STDIN_FILENO);
		if(options.obeyFilePermissions && geteuid() == 0 && !detail::DropFileOverride())
			_exit(CannotObeyPermissions);
		if(options.fileSizeLimit)
		{
			// A write past the limit then fails instead of ending the child.
			signal(SIGXFSZ, SIG_IGN);
			const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
			if(setrlimit(RLIMIT_FSIZE, &limit) != 0)
				_exit(126);
		}
		execv(argv[0], argv.data());
		_exit(127);
	}
	close(outPipe[1]);
	close(errPipe[1]);

	std::string pendingLine;
	bool killed = false;
	pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
	int openPipes = 2;
	while(openPipes > 0)
	{
		const auto elapsed = std::chrono::steady_clock::now() - start;
		if(!killed && options.killAfter && elapsed >= *options.killAfter)
		{
			kill(child, SIGKILL);
			killed = true;
		}
		if(!killed && elapsed >= options.limit)
		{
			kill(child, SIGKILL);
			killed = true;
			result.timedOut = true;
		}
		if(poll(fds, 2, 2) <= 0)
			continue;
		for(int i = 0; i < 2; ++i)
		{
			if(fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
				continue;
			char buffer[4096];
			const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
			if(got <= 0)
			{
				close(fds[i].fd);
				fds[i].fd = -1;
				--openPipes;
				continue;
			}
			if(i == 1)
			{
				result.err.append(buffer, static_cast<std::size_t>(got));
				continue;
			}
			result.out.append(buffer, static_cast<std::size_t>(got));
			pendingLine.append(buffer, static_cast<std::size_t>(got));
			for(std::size_t end; (end = pendingLine.find('\n')) != std::string::npos; pendingLine.erase(0, end + 1))
				if(options.onLine)
					options.onLine(pendingLine.substr(0, end), child);
		}
	}
	int status = 0;
	waitpid(child, &status, 0);
	if(WIFEXITED(status))
		result.exitCode = WEXITSTATUS(status);
	else if(WIFSIGNALED(status))
		result.signal = WTERMSIG(status);
	return result;
}

/// Resident memory of a running process in kB, from /proc; 0 if it is gone.
inline long ResidentKilobytes(pid_t process)
{
	std::ifstream status("/proc/" + std::to_string(process) + "/status");
	for(std::string line; std::getline(status, line);)
		if(line.rfind("VmRSS:", 0) == 0)
			return std::strtol(line.c_str() + 6, nullptr, 10);
	return 0;
}

} // namespace reliability
