// The campaign's difficulty as the layout decides it: past the first, gentle
// levels an opponent must come for the player. An opponent attacks only the
// areas its discovery recorded (itself and the sides - 2 nearest others), so
// whether anyone ever attacks an idle player is a matter of positions and
// counts, checked here rather than hoped for.
#include "game/framework/ContentChecks.h"

#include "engine/physics/CircleShape.h"
#include "game/control/Enemy.h"
#include "game/control/FindTargetEnemy.h"
#include "game/control/LevelManager.h"

#include <algorithm>
#include <utility>

namespace {

// Levels (from 1, in campaign order) that may be a lesson: two sides, an
// opponent that never attacks.
constexpr int GentleLevels = 2;
// Children after the red circle hold the contact circle.
constexpr std::size_t FirstContactChild = 6;

const engine::CircleShape *ContactOf(const engine::GameObject &area)
{
	for(std::size_t i = FirstContactChild; i < area.ChildCount(); ++i)
		if(const auto *contact = area.Child(i).TryGet<engine::CircleShape>())
			return contact;
	return nullptr;
}

} // namespace

void ContentChecks::Attackers(const LevelManager &level, const std::vector<const engine::GameObject *> &areas, int sides)
{
	++levelNumber;
	if(levelNumber <= GentleLevels)
		return;
	const engine::GameObject &view = level.Owner();
	if(sides < 3)
	{
		Report(view, "level " + std::to_string(levelNumber) + " has " + std::to_string(sides)
			+ " sides: an opponent's discovery finds only itself and never attacks; from level "
			+ std::to_string(GentleLevels + 1) + " on every level needs three sides or more");
		return;
	}
	const engine::GameObject *player = level.Players.empty() ? nullptr : level.Players.front().Get();
	if(!player)
		return;
	for(const auto &ref : level.Players)
	{
		const engine::GameObject *opponent = ref.Get();
		const auto *own = opponent ? opponent->TryGet<engine::CircleShape>() : nullptr;
		if(!own || !opponent->TryGet<Enemy>() || !opponent->TryGet<FindTargetEnemy>())
			continue;
		// The sweep meets contact circles in the order of their near edges.
		std::vector<std::pair<float, const engine::GameObject *>> reach;
		for(const engine::GameObject *other : areas)
			if(other != opponent)
				if(const engine::CircleShape *contact = ContactOf(*other))
					reach.emplace_back((contact->WorldCenter() - own->WorldCenter()).Length() - contact->WorldRadius(), other);
		std::sort(reach.begin(), reach.end(),
			[](const auto &a, const auto &b) { return a.first < b.first; });
		const std::size_t recorded = std::min(reach.size(), static_cast<std::size_t>(sides - 2));
		for(std::size_t i = 0; i < recorded; ++i)
			if(reach[i].second == player)
				return;
	}
	Report(view, "no opponent's discovery reaches the player's starting area (an opponent records itself and the "
		+ std::to_string(sides - 2) + " nearest areas): nobody would ever attack an idle player");
}
