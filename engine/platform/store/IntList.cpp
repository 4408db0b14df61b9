/*
 * Turns int lists into JSON text and back, and keeps that text as string entries of a store.
 * ParseIntList reports a bad form by returning nothing; ReadIntList turns that into a log line and
 * an exception, while an absent key is an ordinary case that yields the default.
 */
#include "engine/platform/store/IntList.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>
#include <set>
#include <utility>

namespace engine {

namespace {
	// Enough of a bad entry to recognise it in the log without pasting a
	// whole corrupted profile value into it.
	constexpr size_t shownCharacters = 60;

	std::optional<int> ToInt(const nlohmann::json &entry)
	{
		// Must come before the signed test, which is also true for unsigned numbers:
		// 18446744073709551615 read as a signed 64-bit value would become -1 and pass the range
		// check.
		if(entry.is_number_unsigned())
		{
			const auto value = entry.get<std::uint64_t>();
			if(value > static_cast<std::uint64_t>(INT_MAX))
				return std::nullopt;
			return static_cast<int>(value);
		}
		if(entry.is_number_integer())
		{
			const auto value = entry.get<std::int64_t>();
			if(value < INT_MIN || value > INT_MAX)
				return std::nullopt;
			return static_cast<int>(value);
		}
		return std::nullopt;
	}
}

std::string IntListText(const std::vector<int> &list)
{
	return nlohmann::json{{"list", list}}.dump();
}

std::optional<std::vector<int>> ParseIntList(const std::string &text)
{
	// The last argument turns parse exceptions off; bad text gives a discarded value instead.
	const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
	if(parsed.is_discarded() || !parsed.is_object() || parsed.size() != 1)
		return std::nullopt;
	const auto entries = parsed.find("list");
	if(entries == parsed.end() || !entries->is_array())
		return std::nullopt;

	std::vector<int> list;
	list.reserve(entries->size());
	for(const nlohmann::json &entry : *entries)
	{
		const std::optional<int> value = ToInt(entry);
		// One bad entry refuses the whole list: [1,"x",3] does not become [1,3].
		if(!value)
			return std::nullopt;
		list.push_back(*value);
	}
	return list;
}

std::vector<int> ReadIntList(KeyValueStore &store, const std::string &key, const std::vector<int> &defaultList)
{
	// Dereferencing is sound because IntListText writes exactly the form ParseIntList accepts.
	if(!store.HasKey(key))
		return *ParseIntList(IntListText(defaultList));

	// An entry of another kind comes back as the empty default, which is not JSON, so it fails
	// below like malformed text.
	const std::string text = store.GetString(key, std::string());
	if(std::optional<std::vector<int>> list = ParseIntList(text))
		return *list;

	// A list read at every scene start would otherwise repeat the same line
	// for the whole session.
	static std::set<std::pair<std::string, std::string>> reported;
	// Only the logging is limited to the first time; the throw below happens on every bad read.
	if(reported.emplace(key, text).second)
	{
		std::string shown = text.substr(0, shownCharacters);
		if(shown.size() < text.size())
			shown += "...";
		Log().warn("int list '{}' is not of the form {{\"list\":[...]}}: '{}'", key, shown);
	}
	throw GameError("int list '" + key + "' is not of the form {\"list\":[...]}");
}

void WriteIntList(KeyValueStore &store, const std::string &key, const std::vector<int> &list)
{
	store.SetString(key, IntListText(list));
}

} // namespace engine
