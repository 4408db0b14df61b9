#include "engine/platform/store/SqliteFiles.h"

#include <spdlog/fmt/fmt.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace engine {

namespace {
	constexpr const char *SideSuffixes[] = {"-wal", "-shm", "-journal"};

	// Each step shifts the value up a byte and adds the next one, so the bytes 0x10 0x00 give
	// 4096. At most four bytes fit the result.
	std::uint32_t BigEndian(const std::array<unsigned char, 100> &header, std::size_t at, std::size_t bytes)
	{
		std::uint32_t value = 0;
		for(std::size_t i = 0; i < bytes; ++i)
			value = (value << 8) | header[at + i];
		return value;
	}
}

std::string CutShortOfItsHeader(const std::filesystem::path &database)
{
	if(HasWriteAheadLog(database))
		return {};
	std::array<unsigned char, 100> header{};
	std::ifstream in(database, std::ios::binary);
	if(!in.read(reinterpret_cast<char *>(header.data()), header.size()))
		return {};
	// Only a file that says it is a database can be short of its own header.
	constexpr char magic[] = "SQLite format 3";
	if(!std::equal(std::begin(magic), std::end(magic), header.begin()))
		return {};
	std::error_code error;
	const std::uintmax_t size = std::filesystem::file_size(database, error);
	if(error)
		return {};

	// The page count at offset 28 is only meant to be trusted when the change
	// counter (24) matches the version it is valid for (92).
	std::uint32_t pageSize = BigEndian(header, 16, 2);
	if(pageSize == 1)
		pageSize = 65536;
	const std::uint32_t pages = BigEndian(header, 28, 4);
	if(pages == 0 || BigEndian(header, 24, 4) != BigEndian(header, 92, 4))
		return {};
	const std::uintmax_t expected = static_cast<std::uintmax_t>(pages) * pageSize;
	if(size >= expected)
		return {};
	return fmt::format("the file ends at byte {}, but its header counts {} pages of {} bytes", size, pages, pageSize);
}

std::filesystem::path MoveAside(const std::filesystem::path &database, std::string &why)
{
	std::error_code error;
	std::filesystem::path aside;
	for(int n = 1;; ++n)
	{
		aside = WithSuffix(database, ".damaged-" + std::to_string(n));
		std::error_code absent;
		bool taken = std::filesystem::exists(std::filesystem::symlink_status(aside, absent));
		// The side names must be free as well, because a rename silently replaces a file already
		// there. symlink_status also counts a dangling link as taken.
		for(const char *suffix : SideSuffixes)
			taken = taken || std::filesystem::exists(std::filesystem::symlink_status(WithSuffix(aside, suffix), absent));
		if(!taken)
			break;
	}
	// The database goes first: if this fails, no file has moved yet.
	std::filesystem::rename(database, aside, error);
	if(error)
	{
		why = "it cannot be moved aside: " + error.message();
		return {};
	}
	// Its side files belong to it: left behind, SQLite would apply the old
	// log to the new profile.
	for(const char *suffix : SideSuffixes)
	{
		const std::filesystem::path side = WithSuffix(database, suffix);
		std::error_code absent;
		if(!std::filesystem::exists(std::filesystem::symlink_status(side, absent)))
			continue;
		std::filesystem::rename(side, WithSuffix(aside, suffix), error);
		if(error)
		{
			why = "its file '" + side.string() + "' cannot be moved aside: " + error.message();
			return {};
		}
	}
	return aside;
}

void RemoveWithSideFiles(const std::filesystem::path &database)
{
	std::error_code error;
	std::filesystem::remove(database, error);
	for(const char *suffix : SideSuffixes)
		std::filesystem::remove(WithSuffix(database, suffix), error);
}

std::filesystem::path ResolvedPath(const std::filesystem::path &path, std::string &why)
{
	// The system gives up after 40 links in a row; so do we.
	constexpr int mostLinks = 40;
	std::error_code error;
	std::filesystem::path resolved = std::filesystem::absolute(path, error);
	if(error)
	{
		why = "its path cannot be made absolute: " + error.message();
		return {};
	}
	for(int links = 0; links <= mostLinks; ++links)
	{
		// The folders first, so that a relative link is read from the folder
		// it really lies in.
		const std::filesystem::path folder = std::filesystem::weakly_canonical(resolved.parent_path(), error);
		if(error)
		{
			why = "its folder '" + resolved.parent_path().string() + "' cannot be resolved: " + error.message();
			return {};
		}
		resolved = folder / resolved.filename();
		// canonical would refuse a link to a file not made yet, and
		// weakly_canonical would stop at it: the link is followed by hand.
		if(!std::filesystem::is_symlink(std::filesystem::symlink_status(resolved, error)))
			return resolved;
		const std::filesystem::path target = std::filesystem::read_symlink(resolved, error);
		if(error)
		{
			why = "its link '" + resolved.string() + "' cannot be read: " + error.message();
			return {};
		}
		resolved = target.is_absolute() ? target : folder / target;
	}
	why = "its path goes through more than " + std::to_string(mostLinks) + " symbolic links";
	return {};
}

void LetOwnerWriteSideFiles(const std::filesystem::path &database)
{
	for(const char *suffix : {"-shm", "-wal"})
	{
		const std::filesystem::path side = WithSuffix(database, suffix);
		struct stat status{};
		// Only the owner may change the mode, so another user's file is skipped. A mode of 0444
		// becomes 0644.
		if(stat(side.c_str(), &status) != 0 || access(side.c_str(), W_OK) == 0 || status.st_uid != geteuid())
			continue;
		// Failing leaves it as it was; the store's write check then reports it.
		chmod(side.c_str(), (status.st_mode & 07777) | S_IWUSR);
	}
}

bool HasWriteAheadLog(const std::filesystem::path &database)
{
	std::error_code error;
	const std::uintmax_t size = std::filesystem::file_size(WithSuffix(database, "-wal"), error);
	return !error && size > 0;
}

std::string ImmutableUri(const std::filesystem::path &database)
{
	std::string uri = "file:";
	for(const unsigned char c : database.string())
	{
		// A '?' or '#' left bare would end the path within the URI, so other bytes are escaped: a
		// space becomes %20. The unsigned char keeps bytes above 127 valid for isalnum.
		if(std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
			uri += static_cast<char>(c);
		else
			uri += fmt::format("%{:02X}", c);
	}
	return uri + "?immutable=1";
}

std::filesystem::path WithSuffix(const std::filesystem::path &path, const std::string &suffix)
{
	// Appended with += because / would start a new path component.
	std::filesystem::path suffixed = path;
	suffixed += suffix;
	return suffixed;
}

} // namespace engine
