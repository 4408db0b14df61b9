#include "engine/content/ArtFile.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
	int fd = -1;
	~Descriptor()
	{
		if(fd >= 0)
			::close(fd);
	}
};

std::string Kind(mode_t mode)
{
	if(S_ISDIR(mode))
		return "is a folder, not a file";
	if(S_ISFIFO(mode))
		return "is a pipe, not a file";
	if(S_ISCHR(mode) || S_ISBLK(mode))
		return "is a device, not a file";
	if(S_ISSOCK(mode))
		return "is a socket, not a file";
	return "is not a regular file";
}

} // namespace

std::string ReadSmallFile(const std::filesystem::path &path, std::size_t maxBytes, std::string &bytes)
{
	bytes.clear();
	// Non-blocking, so a FIFO in the file's place opens at once (and is then
	// refused) instead of waiting for a writer that never comes.
	Descriptor file;
	file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
	if(file.fd < 0)
		return errno == ENOENT ? std::string(MissingFile) : std::string("cannot be opened (") + std::strerror(errno) + ")";
	struct stat info{};
	if(::fstat(file.fd, &info) != 0)
		return std::string("cannot be read (") + std::strerror(errno) + ")";
	if(!S_ISREG(info.st_mode))
		return Kind(info.st_mode);
	if(static_cast<std::uintmax_t>(info.st_size) > maxBytes)
		return "is larger than " + std::to_string(maxBytes) + " bytes (" + std::to_string(info.st_size) + ")";
	// The size may change under us; no more than one byte past the limit is
	// ever read, which is enough to tell.
	bytes.resize(maxBytes + 1);
	std::size_t got = 0;
	while(got < bytes.size())
	{
		ssize_t read = ::read(file.fd, bytes.data() + got, bytes.size() - got);
		if(read < 0 && errno == EINTR)
			continue;
		if(read < 0)
		{
			bytes.clear();
			return std::string("cannot be read (") + std::strerror(errno) + ")";
		}
		if(read == 0)
			break;
		got += static_cast<std::size_t>(read);
	}
	bytes.resize(got);
	if(got > maxBytes)
	{
		bytes.clear();
		return "is larger than " + std::to_string(maxBytes) + " bytes";
	}
	return {};
}

std::string SvgCostProblem(std::string_view svg)
{
	if(svg.size() > ArtLimits::Bytes)
		return "is larger than " + std::to_string(ArtLimits::Bytes) + " bytes";
	int elements = 0;
	int numbers = 0;
	for(std::size_t i = 0; i < svg.size(); ++i)
	{
		const auto c = static_cast<unsigned char>(svg[i]);
		if(c == '<' && i + 1 < svg.size() && std::isalpha(static_cast<unsigned char>(svg[i + 1])))
			++elements;
		// A number starts at a digit or point that does not go on from one:
		// "1.5" is one, "L2 3" two; a colour's "#ff00aa" counts once.
		else if((std::isdigit(c) || (c == '.' && i + 1 < svg.size() && std::isdigit(static_cast<unsigned char>(svg[i + 1]))))
			&& (i == 0 || !(std::isdigit(static_cast<unsigned char>(svg[i - 1])) || svg[i - 1] == '.')))
			++numbers;
	}
	if(elements > ArtLimits::Elements)
		return "has " + std::to_string(elements) + " elements, more than the " + std::to_string(ArtLimits::Elements)
			+ " art may have";
	if(numbers > ArtLimits::Numbers)
		return "has " + std::to_string(numbers) + " numbers (path coordinates and sizes), more than the "
			+ std::to_string(ArtLimits::Numbers) + " art may have";
	return {};
}

std::string ReadArtFile(const std::filesystem::path &path, std::string &bytes)
{
	std::string problem = ReadSmallFile(path, ArtLimits::Bytes, bytes);
	if(problem.empty() && path.extension() == ".svg")
		problem = SvgCostProblem(bytes);
	if(!problem.empty())
		bytes.clear();
	return problem;
}

} // namespace engine
