#pragma once
// What a profile must hold whenever the game could be stopped, for the way
// the bot plays (every win taken without the advertisement, upgrades bought
// with coins only, no shop): every key of the kind the game stores it in,
// the level reward in step with the level number, each upgrade's price and
// value in step with its level, and the coins equal to what the won levels
// paid, less the upgrades, plus 100 for each lost level. A win paid twice or
// not at all, or coins spent on an upgrade that was not stored, break the
// last equation by an amount that is no multiple of 100 or by more losses
// than were played. Given the campaign's maps, the stored map and level in
// map must also be where that many wins lead from the first level (wrapping
// after the last map): a position one past a map's end, or a replayed map,
// shows there.

#include "engine/platform/store/IntList.h"
#include "ProfileFile.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace reliability {

using Value = std::variant<long long, double, std::string>;
using Values = std::map<std::string, Value>;

struct LedgerResult {
	/// Empty when the profile is consistent.
	std::string problem;
	/// Losses paid, as the coins tell.
	long long lossPays = 0;
};

namespace detail {

enum class Kind { Int, Float, Text, List };

inline const std::map<std::string, Kind> &KnownKeys()
{
	static const std::map<std::string, Kind> keys = {{"LevelIndex", Kind::Int}, {"MapIndex", Kind::Int},
		{"AllLevels", Kind::Int}, {"TotalCoin", Kind::Int}, {"SULevel", Kind::Int}, {"SUCoin", Kind::Int},
		{"SUCount", Kind::Int}, {"PSLevel", Kind::Int}, {"PSCoin", Kind::Int}, {"PSTime", Kind::Float},
		{"OELevell", Kind::Int}, {"OECoinn", Kind::Int}, {"OEAmountt", Kind::Int}, {"LevelEarningCoin", Kind::Int},
		{"OfflineTime", Kind::Text}, {"IsOffline", Kind::Int}, {"PlayerIcon", Kind::Int}, {"SoldierIcon", Kind::Int},
		{"PlayerColor", Kind::Int}, {"Music", Kind::Int}, {"Sound", Kind::Int}, {"Vibrate", Kind::Int},
		{"PlayerIconIndexs", Kind::List}, {"SoldierIconIndexs", Kind::List}, {"ColorIconIndexs", Kind::List},
		{"EnemySoldier", Kind::Int}, {"IsGameStart", Kind::Int}, {"FirsClaimPlayerIcon", Kind::Int},
		{"FirsClaimSoldierIcon", Kind::Int}, {"BuyingPlayerIcon", Kind::List}, {"BuyingSoldierIcon", Kind::List},
		{"Language", Kind::Text}, {"SweepHint", Kind::Int}};
	return keys;
}

inline long long Int(const Values &values, const std::string &key, long long defaultValue)
{
	auto found = values.find(key);
	if(found == values.end() || !std::holds_alternative<long long>(found->second))
		return defaultValue;
	return std::get<long long>(found->second);
}

} // namespace detail

/// The profile's rows as the ledger reads them; a row whose stored value does
/// not fit its kind fails the test here.
inline Values LedgerValues(const Rows &rows)
{
	Values values;
	for(const auto &[key, row] : rows)
	{
		if(row.kind == "int" && row.type == SQLITE_INTEGER)
			values[key] = std::stoll(row.value);
		else if(row.kind == "float" && (row.type == SQLITE_FLOAT || row.type == SQLITE_INTEGER))
			values[key] = std::stod(row.value);
		else if(row.kind == "string" && row.type == SQLITE_TEXT)
			values[key] = row.value;
		else
			ADD_FAILURE() << "key \"" << key << "\" is stored as kind " << row.kind << " with SQLite type " << row.type;
	}
	return values;
}

/// Empty when every key is one the game stores and holds a value of its kind.
inline std::string CheckKinds(const Values &values)
{
	for(const auto &[key, value] : values)
	{
		auto known = detail::KnownKeys().find(key);
		if(known == detail::KnownKeys().end())
			return "unknown key \"" + key + "\"";
		const detail::Kind kind = known->second;
		const bool fits = kind == detail::Kind::Int ? std::holds_alternative<long long>(value)
			: kind == detail::Kind::Float ? std::holds_alternative<double>(value)
			: std::holds_alternative<std::string>(value)
				&& (kind == detail::Kind::Text || engine::ParseIntList(std::get<std::string>(value)));
		if(!fits)
			return "key \"" + key + "\" does not hold a value of its kind";
	}
	return {};
}

/// The number of levels of each map, in campaign order, as the content's
/// world map lists them.
inline std::vector<int> CampaignMaps(const std::string &contentDir)
{
	std::ifstream in(contentDir + "/campaign/campaign.json");
	const nlohmann::json campaign = nlohmann::json::parse(in);
	std::vector<int> levels;
	for(const auto &map : campaign.at("root").at("components").at(0).at("maps"))
		levels.push_back(static_cast<int>(map.at("levelManagers").size()));
	return levels;
}

/// levelsPerMap may be empty: the campaign position is not checked then.
inline LedgerResult CheckLedger(const Values &values, const std::vector<int> &levelsPerMap = {})
{
	using detail::Int;
	LedgerResult result;
	const long long wins = Int(values, "AllLevels", 1) - 1;
	if(!levelsPerMap.empty())
	{
		long long map = 0;
		long long level = 0;
		for(long long i = 0; i < wins; ++i)
			if(++level >= levelsPerMap[static_cast<std::size_t>(map)])
			{
				level = 0;
				map = (map + 1) % static_cast<long long>(levelsPerMap.size());
			}
		const long long storedMap = Int(values, "LevelIndex", 0);
		const long long storedLevel = Int(values, "MapIndex", 0);
		if(storedMap != map || storedLevel != level)
			result.problem = "the campaign position map " + std::to_string(storedMap) + " level "
				+ std::to_string(storedLevel) + " is not map " + std::to_string(map) + " level " + std::to_string(level)
				+ ", where " + std::to_string(wins) + " wins lead";
	}
	long long paid = 0;
	for(long long i = 0; i < wins; ++i)
		paid += 200 + 160 * i;
	const long long reward = Int(values, "LevelEarningCoin", 200);
	if(reward != 200 + 160 * wins)
		result.problem = "the level reward " + std::to_string(reward) + " does not follow " + std::to_string(wins) + " wins";

	struct Upgrade {
		const char *level, *price, *value;
		long long first, step;
	};
	const Upgrade upgrades[] = {{"SULevel", "SUCoin", "SUCount", 10, 1}, {"PSLevel", "PSCoin", nullptr, 0, 0},
		{"OELevell", "OECoinn", "OEAmountt", 50, 30}};
	long long spent = 0;
	for(const Upgrade &upgrade : upgrades)
	{
		const long long bought = Int(values, upgrade.level, 1) - 1;
		for(long long j = 0; j < bought; ++j)
			spent += 50 + 95 * j;
		if(Int(values, upgrade.price, 50) != 50 + 95 * bought)
			result.problem = std::string(upgrade.price) + " does not follow " + upgrade.level;
		if(upgrade.value && Int(values, upgrade.value, upgrade.first) != upgrade.first + upgrade.step * bought)
			result.problem = std::string(upgrade.value) + " does not follow " + upgrade.level;
		if(!upgrade.value)
		{
			// Added in single precision, as the game does.
			float rate = 1.f;
			for(long long j = 0; j < bought; ++j)
				rate += .07f;
			auto stored = values.find("PSTime");
			if(bought > 0 && (stored == values.end() || !std::holds_alternative<double>(stored->second)
					|| static_cast<float>(std::get<double>(stored->second)) != rate))
				result.problem = "PSTime does not follow PSLevel";
		}
	}

	const long long rest = Int(values, "TotalCoin", 0) - paid + spent;
	if(rest < 0 || rest % 100 != 0)
		result.problem = "the coins " + std::to_string(Int(values, "TotalCoin", 0)) + " are not " + std::to_string(paid)
			+ " paid for " + std::to_string(wins) + " wins, less " + std::to_string(spent)
			+ " spent on upgrades, plus 100 a loss";
	result.lossPays = rest / 100;
	return result;
}

} // namespace reliability
