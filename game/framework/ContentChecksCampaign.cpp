// The campaign's part of the content checks: the tuning table and the
// palette against the maps, every map's levels and views, and every level's
// sides.
#include "game/framework/ContentChecks.h"

#include "engine/render/SpriteRenderer.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/EmptyArea.h"
#include "game/battle/SpawnSoldier.h"
#include "game/campaign/GameManager.h"
#include "game/control/Enemy.h"
#include "game/control/FindTargetEnemy.h"
#include "game/control/LevelManager.h"
#include "game/control/SelectArea.h"
#include "game/data/Palette.h"
#include "game/data/SoldierCount.h"
#include "game/flow/UIManager.h"

#include <algorithm>

namespace {

// The campaign's shape as the game's code relies on it.
constexpr int LeastTuningRows = SoldierCountData::FixedRow + 1;
// Entries count from 0, so ten is the smallest palette that still holds entry 9, GreyEntry.
constexpr int LeastPaletteEntries = 10;
constexpr int GreyEntry = 9;
constexpr int MostSides = UIManager::MarchingSides;
// Neutral areas keep their red circle here.
constexpr std::size_t RedCircleChild = 5;

// How many palette entries a level can draw for its opponents: those from
// the first opponent colour to the one before the last, less the grey one.
int OpponentColours(const ColorManager &colors)
{
	// The highest entry an opponent can draw is size minus 2, because the last entry is left out.
	// With 12 entries that is 10, with 10 entries it is 8.
	int last = static_cast<int>(colors.mapColors.size()) - 2;
	int grey = PaletteEntryOf(WhichColor::Grey);
	int count = std::max(0, last - LevelManager::FirstOpponentColor + 1);
	// Grey takes one off the count when it lies inside the range. A range that came out empty
	// cannot contain it, so the result stays at 0 or above.
	return grey >= LevelManager::FirstOpponentColor && grey <= last ? count - 1 : count;
}

} // namespace

// Checks the palette and the tuning table on their own, then walks the maps in index order. Only
// has already reported a missing component, so a null here just skips what depends on it. The
// palette goes on to Map as a pointer, since the maps are checked even without one.
void ContentChecks::Campaign()
{
	const SoldierCountData *table = Only<SoldierCountData>("SoldierCountData");
	const ColorManager *colors = Only<ColorManager>("ColorManager");
	GameManager *map = Only<GameManager>("GameManager");
	if(colors)
		Palette(*colors);
	if(table)
		Tuning(*table);
	if(!map)
		return;
	int maps = static_cast<int>(map->maps.size());
	if(maps == 0)
		Report(map->Owner(), "GameManager.maps is empty");
	if(static_cast<int>(map->Levels.size()) != maps)
		Report(map->Owner(), "GameManager.Levels lists " + std::to_string(map->Levels.size()) + " map roots for "
			+ std::to_string(maps) + " maps");
	if(table)
	{
		int rows = static_cast<int>(table->soldierCounts.size());
		// The larger of the two needs wins: a campaign of 5 maps still needs LeastTuningRows rows,
		// while one with more maps than that needs a row for each.
		int needed = std::max(LeastTuningRows, maps);
		if(rows < needed)
			Report(table->Owner(), "SoldierCountData.soldierCounts has " + std::to_string(rows) + " rows, expected "
				+ std::to_string(needed) + " (one per map, and at least 28 for the levels above 100)");
	}
	// The count comes from maps, not Levels, so Map has to cope with a Levels list that is
	// shorter.
	for(int m = 0; m < maps; ++m)
		Map(*map, m, colors);
}

// Looks at the entry count and the two sprite names; how far apart the colours are is judged per
// level by SideColours.
void ContentChecks::Palette(const ColorManager &colors)
{
	int entries = static_cast<int>(colors.mapColors.size());
	if(entries < LeastPaletteEntries)
		Report(colors.Owner(), "ColorManager.mapColors has " + std::to_string(entries) + " entries, expected at least "
			+ std::to_string(LeastPaletteEntries) + " (entry " + std::to_string(GreyEntry) + " is the grey one)");
	if(colors.PlayerIconSprite.empty())
		Report(colors.Owner(), "ColorManager.PlayerIconSprite is empty");
	if(colors.SoldierIconSprite.empty())
		Report(colors.Owner(), "ColorManager.SoldierIconSprite is empty");
}

// Checks one map's root and parallel lists, then each of its levels. A wrong list length is
// reported without stopping, so one run shows as many problems as it can.
void ContentChecks::Map(const GameManager &manager, int m, const ColorManager *colors)
{
	const ::Map &map = manager.maps[static_cast<std::size_t>(m)];
	const engine::GameObject *root = m < static_cast<int>(manager.Levels.size())
		? manager.Levels[static_cast<std::size_t>(m)].Get() : nullptr;
	// Problems of the map as a whole are reported on its root; without a root they fall back to
	// the GameManager's object, so the line still names a place in the scene.
	const engine::GameObject &owner = root ? *root : manager.Owner();
	std::string name = "map " + std::to_string(m);
	if(!root)
		Report(manager.Owner(), "GameManager.Levels[" + std::to_string(m) + "] is not set");
	else if(root->ActiveSelf())
		Report(*root, "a map root must be authored inactive; the world map shows the current one");
	int levels = map.LevelCount();
	if(levels < 3 || levels > 4)
		Report(owner, name + " has " + std::to_string(levels) + " levels, expected 3 or 4");
	// The first element spells out std::pair, which fixes the list's type; the others are
	// converted to it.
	for(const auto &[list, count] : {std::pair{"ActiveMap", map.ActiveMap.size()}, {"GrayMap", map.GrayMap.size()},
			{"CamPos", map.CamPos.size()}, {"CamSize", map.CamSize.size()}})
		if(static_cast<int>(count) != levels)
			Report(owner, name + ": " + list + " has " + std::to_string(count) + " entries for " + std::to_string(levels)
				+ " levels");
	for(int l = 0; l < levels; ++l)
	{
		std::size_t i = static_cast<std::size_t>(l);
		LevelManager *level = map.levelManagers[i].Get();
		// The view lists may be shorter than the level count, so a missing entry is treated like
		// an unset one.
		engine::GameObject *playable = i < map.ActiveMap.size() ? map.ActiveMap[i].Get() : nullptr;
		engine::GameObject *passive = i < map.GrayMap.size() ? map.GrayMap[i].Get() : nullptr;
		std::string what = name + ", level " + std::to_string(l);
		if(!level || !playable || !passive)
		{
			Report(owner, what + ": its LevelManager, playable view and passive view must all be set");
			// Everything below dereferences all three, so the level's remaining checks are
			// skipped.
			continue;
		}
		if(&level->Owner() != playable)
			Report(*playable, what + ": levelManagers and ActiveMap must name the same object");
		if(root && (!playable->IsDescendantOf(*root) || !passive->IsDescendantOf(*root)))
			Report(*playable, what + ": the level's views must lie under its map root");
		if(playable->ActiveSelf())
			Report(*playable, "a playable view must be authored inactive; the world map activates the current one");
		if(!passive->ActiveSelf())
			Report(*passive, "a passive view must be authored active");
		// Written as a negated comparison so that a NaN size is reported along with zero and
		// negative ones.
		if(i < map.CamSize.size() && !(map.CamSize[i] > 0.f))
			Report(owner, what + ": CamSize must be above 0");
		Level(*level, colors);
		Passive(*passive, *playable);
	}
}

void ContentChecks::Level(const LevelManager &level, const ColorManager *colors)
{
	const engine::GameObject &view = level.Owner();
	// The count includes the player: 4 sides mean the player and 3 opponents.
	int sides = static_cast<int>(level.Players.size());
	if(sides < 1 || sides > MostSides)
		Report(view, "LevelManager.Players lists " + std::to_string(sides) + " sides, expected 1 to "
			+ std::to_string(MostSides));
	// One colour to spare: the player may wear one of them, and no opponent
	// takes the player's.
	if(colors && sides > OpponentColours(*colors))
		Report(view, std::to_string(sides - 1) + " opponents but the palette offers only "
			+ std::to_string(OpponentColours(*colors)) + " opponent colours, one of which may be the player's");
	// With no opponent colour to draw, the check above has already reported any level that has a
	// side, so the pairs are not compared.
	if(colors && OpponentColours(*colors) >= 1)
		SideColours(level, *colors);
	if(static_cast<int>(view.ChildCount()) < sides - 1)
		Report(view, "fewer areas than sides minus one: the opponents' discovery would never settle");
	// The null test comes first because the parent can be read only from an area that is set.
	if(!level.TargetEmptyMap || level.TargetEmptyMap->Parent() != &view)
		Report(view, "LevelManager.TargetEmptyMap must name one of the level's areas");

	// Shared by the Side calls of this level, so that a tag used by two opponents shows up at the
	// second one.
	std::set<std::string> tags;
	for(int i = 0; i < sides; ++i)
	{
		const engine::GameObject *area = level.Players[static_cast<std::size_t>(i)].Get();
		if(!area)
		{
			Report(view, "LevelManager.Players[" + std::to_string(i) + "] is not set");
			continue;
		}
		// Later code here relies on this order: the loop over the children tells starting areas
		// from the rest by sibling index alone.
		if(area->Parent() != &view || area->SiblingIndex() != i)
			Report(*area, "Players[" + std::to_string(i) + "] must be child " + std::to_string(i)
				+ " of the level: the starting areas come first, in side order");
		Side(*area, i, tags);
	}

	std::vector<const engine::GameObject *> areas;
	std::set<std::string> figures;
	for(const auto &child : view.Children())
	{
		const int index = static_cast<int>(child->SiblingIndex());
		// Child 0 is the player's, so with 3 sides children 1 and 2 count as opponents. The call
		// precedes the type test, so a child rejected below has its keep checked as well.
		SideFigure(*child, index > 0 && index < sides, figures);
		if(child->TryGet<EmptyArea>())
			Neutral(*child);
		else if(!child->TryGet<SpawnSoldier>())
		{
			Report(*child, "a level's children must be areas (SpawnSoldier or EmptyArea)");
			// Leaves the object out of areas, so the checks after the loop compare real areas
			// only.
			continue;
		}
		// With 3 sides, children 0 to 2 are the starting areas, and a SpawnSoldier on child 3 or
		// later is reported.
		if(child->SiblingIndex() >= sides && child->TryGet<SpawnSoldier>())
			Report(*child, "an owned area that is not in Players has no side of its own");
		Layout(*child);
		areas.push_back(child.get());
	}
	// These compare areas with one another, so they wait until the whole list is gathered.
	Spacing(view, areas);
	Discovery(areas, sides);
	Attackers(level, areas, sides);
	Territories(view, areas);
}

// Checks one starting area against its place in Players. Side 0 is held to the player's rules and
// returns early; any other side is held to an opponent's, and its tag is added to the level's set.
void ContentChecks::Side(const engine::GameObject &area, int side, std::set<std::string> &tags)
{
	const SpawnSoldier *owned = area.TryGet<SpawnSoldier>();
	if(!owned)
	{
		Report(area, "a starting area needs a SpawnSoldier");
		return;
	}
	if(owned->PlayerIndex != side)
		Report(area, "SpawnSoldier.PlayerIndex is " + std::to_string(owned->PlayerIndex) + ", expected "
			+ std::to_string(side) + " (its place in Players)");
	if(side == 0)
	{
		if(!area.TryGet<SelectArea>() || area.TryGet<Enemy>() || owned->IsEnemy)
			Report(area, "the player's starting area needs SelectArea, no Enemy, and IsEnemy false");
		if(area.Layer() != BattleLayer::Player || !area.CompareTag("Player"))
			Report(area, "the player's starting area must be on layer 8 and tagged \"Player\"");
		return;
	}
	if(!area.TryGet<Enemy>() || area.TryGet<SelectArea>() || !owned->IsEnemy)
		Report(area, "an opponent's starting area needs Enemy, no SelectArea, and IsEnemy true");
	if(!area.TryGet<FindTargetEnemy>())
		Report(area, "an opponent's starting area needs FindTargetEnemy, or it never attacks");
	if(area.Layer() != BattleLayer::Opponent)
		Report(area, "an opponent's area must be on layer 6");
	const std::string &tag = area.Tag();
	// A reserved tag is reported without entering the set, so two opponents both tagged "Empty"
	// get this message and not the one about sharing.
	if(tag == "Player" || tag == "Empty" || tag == "Untagged")
		Report(area, "an opponent side needs a tag of its own, not \"" + tag + "\"");
	else if(!tags.insert(tag).second)
		Report(area, "two opponent sides share the tag \"" + tag + "\"");
}

void ContentChecks::Neutral(const engine::GameObject &area)
{
	// Level calls this after finding an EmptyArea on the object, which Get counts on.
	const EmptyArea &neutral = area.Get<EmptyArea>();
	if(area.TryGet<SpawnSoldier>())
		Report(area, "a neutral area must not carry a SpawnSoldier");
	if(area.Layer() != BattleLayer::Neutral || !area.CompareTag("Empty"))
		Report(area, "a neutral area must be on layer 9 and tagged \"Empty\"");
	// The count is tested before child 5 is fetched; an area with five children or fewer is not
	// compared.
	if(area.ChildCount() > RedCircleChild && neutral.RedCircle.Get() != &area.Child(RedCircleChild))
		Report(area, "EmptyArea.RedCircle must be child 5");
}

// Matches the markers to the level's areas by number, then looks at each marker's own parts. The
// child count is tested before child 0 is read, so a marker without children is reported and not
// dereferenced.
void ContentChecks::Passive(const engine::GameObject &passive, const engine::GameObject &playable)
{
	if(passive.ChildCount() != playable.ChildCount())
		Report(passive, "a passive view needs one marker per area of its level (" + std::to_string(playable.ChildCount())
			+ "), it has " + std::to_string(passive.ChildCount()));
	for(const auto &marker : passive.Children())
		if(!marker->TryGet<engine::SpriteRenderer>() || marker->ChildCount() == 0
			|| !marker->Child(0).TryGet<engine::SpriteRenderer>())
			Report(*marker, "a marker needs its icon SpriteRenderer and a ground SpriteRenderer on child 0");
}

