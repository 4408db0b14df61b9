// The tuning table's values against what the battle can carry. The loader
// takes any int, and any float a float can hold; these are the values that
// load and still break a match.
#include "game/framework/ContentChecks.h"

#include "game/data/SoldierCount.h"

#include <cmath>
#include <limits>
#include <string>
#include <fmt/format.h>

namespace {

// Every soldier of a garrison marches as an object of its own when the area
// attacks, and the match monitor adds the garrisons of a side up in an int.
// The shipped rows stay under 100.
constexpr int MostSoldiers = 1000;
// Production resumes once a frame at most: faster rates give nothing more.
constexpr float MostRate = 60.f;

struct CountField {
	const char *name;
	int SoldierCount::*field;
	int least;
	const char *whyLeast;
};

const CountField CountFields[] = {
	{"EmptyPlayerSoldierCount", &SoldierCount::EmptyPlayerSoldierCount, 0,
		"a neutral area's garrison and cap cannot be negative"},
	{"EnemyStartSoldierCount", &SoldierCount::EnemyStartSoldierCount, 0,
		"an opponent's start garrison cannot be negative"},
	{"EnemyMaxSoldierCount", &SoldierCount::EnemyMaxSoldierCount, 1,
		"an opponent area with a cap below 1 never produces a soldier"},
	{"MyMaxSoldierCount", &SoldierCount::MyMaxSoldierCount, 1,
		"a player area with a cap below 1 never produces a soldier"},
};

} // namespace

void ContentChecks::Tuning(const SoldierCountData &table)
{
	auto count = [&](const std::string &name, int value, int least, const char *whyLeast, int most, const char *whyMost) {
		if(value < least)
			Report(table.Owner(), name + " is " + std::to_string(value) + ", expected at least " + std::to_string(least)
				+ ": " + whyLeast);
		else if(value > most)
			Report(table.Owner(), name + " is " + std::to_string(value) + ", expected at most " + std::to_string(most)
				+ ": " + whyMost);
	};
	count("SoldierCountData.SupportSoldiers", table.SupportSoldiers, 0,
		"the rescue drops that many soldiers around each marked area", MostSoldiers,
		"every dropped soldier is an object of its own");
	count("SoldierCountData.RescueAreas", table.RescueAreas, 0,
		"the most rival areas a rescue turns, 0 for every one", std::numeric_limits<int>::max(), "");
	for(std::size_t i = 0; i < table.soldierCounts.size(); ++i)
	{
		const SoldierCount &row = table.soldierCounts[i];
		const std::string where = "SoldierCountData.soldierCounts[" + std::to_string(i) + "].";
		for(const CountField &field : CountFields)
			count(where + field.name, row.*field.field, field.least, field.whyLeast, MostSoldiers,
				"every soldier of an area marches as an object of its own");
		const float rate = row.EnemySpawnTime;
		if(!std::isfinite(rate) || rate <= 0.f)
			Report(table.Owner(), where + "EnemySpawnTime is " + fmt::format("{}", rate)
				+ ", expected above 0: it is soldiers per second, and areas wait 1 / rate seconds between soldiers");
		else if(rate > MostRate)
			Report(table.Owner(), where + "EnemySpawnTime is " + fmt::format("{}", rate) + ", expected at most "
				+ fmt::format("{}", MostRate) + ": production gives at most one soldier a frame");
	}
}
