// The program as a player starts it, timed from outside: the real binary,
// spawned with a fresh profile in a temporary folder.
//  - ProgramFirstFrame: from the moment before the spawn to the end of the
//    first frame, which the headless program logs (at debug level) on the
//    steady clock, the same monotonic clock this process reads; and the time
//    to exit after that one frame.
//  - Campaign: the headless bot plays from level 1 until it has won level
//    100, the campaign's last; the wall time to that moment, and the
//    resident memory the bot logs once the scene has reloaded after the
//    wins of levels 10 and 100, with the peak so far. The peak is the
//    child's own (VmHWM): the rusage of a spawned child also counts the
//    parent's peak from before the exec.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

std::int64_t SteadyNanoseconds()
{
	return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
		.count();
}

// A folder of its own for the child's profile, removed afterwards.
class TempFolder {
public:
	TempFolder()
	{
		std::string pattern = (std::filesystem::temp_directory_path() / "march-program-XXXXXX").string();
		if(!mkdtemp(pattern.data()))
			throw std::runtime_error("no temporary folder");
		path = pattern;
	}
	~TempFolder()
	{
		std::error_code error;
		std::filesystem::remove_all(path, error);
	}
	TempFolder(const TempFolder &) = delete;
	TempFolder &operator=(const TempFolder &) = delete;

	std::filesystem::path path;
};

/// Runs the program with these arguments and hands every line it prints to
/// onLine (true for standard error), until it exits or onLine answers
/// false; then the child is killed. True when it exited with 0.
bool Run(const std::vector<std::string> &arguments, const std::function<bool(bool, const std::string &)> &onLine)
{
	int out[2], err[2];
	if(pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
		throw std::runtime_error("no pipe");
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
	posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
	std::vector<std::string> all{MARCH_PROGRAM};
	all.insert(all.end(), arguments.begin(), arguments.end());
	std::vector<char *> argv;
	for(std::string &argument : all)
		argv.push_back(argument.data());
	argv.push_back(nullptr);
	pid_t pid = 0;
	const int spawned = posix_spawn(&pid, MARCH_PROGRAM, &actions, nullptr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	close(out[1]);
	close(err[1]);
	if(spawned != 0)
	{
		close(out[0]);
		close(err[0]);
		throw std::runtime_error(std::string("cannot start " MARCH_PROGRAM ": ") + std::strerror(spawned));
	}

	std::string pending[2];
	pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
	bool wanted = true;
	while(wanted && (fds[0].fd >= 0 || fds[1].fd >= 0))
	{
		if(poll(fds, 2, -1) < 0)
			break;
		for(int i = 0; i < 2 && wanted; ++i)
		{
			if(fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
				continue;
			char buffer[4096];
			const ssize_t got = read(fds[i].fd, buffer, sizeof(buffer));
			if(got <= 0)
			{
				close(fds[i].fd);
				fds[i].fd = -1;
				continue;
			}
			pending[i].append(buffer, static_cast<std::size_t>(got));
			std::size_t end;
			while(wanted && (end = pending[i].find('\n')) != std::string::npos)
			{
				wanted = onLine(i == 1, pending[i].substr(0, end));
				pending[i].erase(0, end + 1);
			}
		}
	}
	if(!wanted)
		kill(pid, SIGKILL);
	for(const pollfd &fd : fds)
		if(fd.fd >= 0)
			close(fd.fd);
	int status = 0;
	waitpid(pid, &status, 0);
	return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ProgramFirstFrame(benchmark::State &state)
{
	const std::string marker = "first frame stepped at ";
	double firstFrame = 0., exit = 0.;
	for(auto _ : state)
	{
		TempFolder folder;
		const std::int64_t start = SteadyNanoseconds();
		std::int64_t frame = 0;
		const bool finished = Run({"--headless", "--seconds", "0.016", "--log-level", "debug", "--profile",
			(folder.path / "profile.db").string()}, [&](bool error, const std::string &line) {
				if(const std::size_t at = line.find(marker); error && at != std::string::npos)
					frame = std::atoll(line.c_str() + at + marker.size());
				return true;
			});
		const std::int64_t end = SteadyNanoseconds();
		if(!finished || frame == 0)
		{
			state.SkipWithError("the program failed or logged no first frame");
			return;
		}
		firstFrame += static_cast<double>(frame - start) / 1e6;
		exit += static_cast<double>(end - start) / 1e6;
	}
	const auto runs = static_cast<double>(state.iterations());
	state.counters["first_frame_ms"] = firstFrame / runs;
	state.counters["exit_ms"] = exit / runs;
}
BENCHMARK(ProgramFirstFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

void Campaign(benchmark::State &state)
{
	constexpr int LastLevel = 100;
	const std::regex match(R"(^match (\d+): level (\d+) .* (won|lost) in)");
	const std::regex memory(
		R"(bot: after match (\d+) \(level (\d+)\) and its reload, (\d+) kB resident, (\d+) kB at most)");
	for(auto _ : state)
	{
		TempFolder folder;
		int matches = 0, won = 0, highest = 0, doneMatch = -1;
		long rss10 = 0, rss100 = 0, peakLogged = 0;
		double wall = 0.;
		const std::int64_t start = SteadyNanoseconds();
		Run({"--headless", "--autoplay", "200", "--seed", "1", "--log-level", "info",
			"--profile", (folder.path / "profile.db").string()}, [&](bool error, const std::string &line) {
				std::smatch found;
				if(!error && std::regex_search(line, found, match))
				{
					matches = std::stoi(found[1]);
					const int level = std::stoi(found[2]);
					highest = std::max(highest, level);
					if(found[3] == "won")
					{
						++won;
						if(level == LastLevel && doneMatch < 0)
						{
							doneMatch = matches;
							wall = static_cast<double>(SteadyNanoseconds() - start) / 1e9;
						}
					}
				}
				else if(error && std::regex_search(line, found, memory))
				{
					const int after = std::stoi(found[1]);
					const long resident = std::stol(found[3]);
					peakLogged = std::max(peakLogged, std::stol(found[4]));
					// The last match played at a level is the one that won it.
					if(std::stoi(found[2]) == 10)
						rss10 = resident;
					if(after == doneMatch)
					{
						rss100 = resident;
						return false;
					}
				}
				return true;
			});
		if(doneMatch < 0)
		{
			state.SkipWithError(("the bot did not win level 100 (highest level " + std::to_string(highest) + ", "
				+ std::to_string(matches) + " matches)").c_str());
			return;
		}
		state.SetIterationTime(wall);
		state.counters["wall_s"] = wall;
		state.counters["matches"] = matches;
		state.counters["lost"] = matches - won;
		state.counters["peak_mb"] = static_cast<double>(peakLogged) / 1024.;
		state.counters["rss_level10_mb"] = static_cast<double>(rss10) / 1024.;
		state.counters["rss_level100_mb"] = static_cast<double>(rss100) / 1024.;
		state.counters["growth_mb"] = static_cast<double>(rss100 - rss10) / 1024.;
	}
}
BENCHMARK(Campaign)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
