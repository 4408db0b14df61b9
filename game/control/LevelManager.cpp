/*
 * Prepares the sides of a level and hands them to the match monitor. Start collects the palette
 * indices opponents may wear and lets each opponent draw one, painting its area and map.
 * PlayersStartSpawnSoldier later reads those painted colours, so it must run after Start; it fills
 * the monitor's lists first and starts production last. When the player changes colour, opponents
 * that now clash go through the same draw again. Opponents are recognised throughout by their
 * Enemy component.
 */
#include "game/control/LevelManager.h"

#include "engine/core/World.h"
#include "game/battle/SpawnSoldier.h"
#include "game/control/Enemy.h"
#include "game/control/SelectArea.h"
#include "game/control/UIAnimation.h"
#include "game/data/GameData.h"
#include "game/data/Palette.h"
#include "game/data/Profile.h"
#include "game/flow/UIManager.h"

#include <algorithm>

void LevelManager::Describe(engine::ClassBuilder<LevelManager> &b)
{
	b.Field("Players", &LevelManager::Players)
		.Field("TargetEmptyMap", &LevelManager::TargetEmptyMap)
		.Field("ColorIndex", &LevelManager::ColorIndex)
		.Field("SelectedColor", &LevelManager::SelectedColor)
		.Field("MapColor", &LevelManager::MapColor)
		.Field("managerMapColor", &LevelManager::managerMapColor)
		.Method("EnemySelectColor", &LevelManager::EnemySelectColor)
		.Method("PlayersStartSpawnSoldier", &LevelManager::PlayersStartSpawnSoldier)
		.Method("MyPlayerIconAndColorChange", &LevelManager::MyPlayerIconAndColorChange)
		.Method("GetEnemySoldierCount", &LevelManager::GetEnemySoldierCount);
}

LevelManager &LevelManager::Get()
{
	LevelManager *level = Instante.Get();
	engine::Require(level != nullptr, "the scene has no LevelManager");
	return *level;
}

LevelManager *LevelManager::Above(const engine::GameObject &object)
{
	for(const engine::GameObject *at = &object; at; at = at->Parent())
		if(LevelManager *level = at->TryGet<LevelManager>())
			return level;
	return nullptr;
}

void LevelManager::Awake()
{
	Instante = this;
}

void LevelManager::Start()
{
	const int paletteSize = static_cast<int>(ColorManager::Get().mapColors.size());
	ColorIndex.clear();
	// The grey entry is the neutral areas' colour: an opponent drawn grey
	// would look like nobody's. With ten entries it is the last one anyway.
	const int grey = PaletteEntryOf(WhichColor::Grey);
	// With ten entries the loop offers 3 to 8, six colours.
	for(int c = FirstOpponentColor; c <= paletteSize - 2; ++c)
		if(c != grey)
			ColorIndex.push_back(c);
	// Counted before the player's colour is removed: six colours and five opponents leave five
	// after the removal, still one each, while six opponents need all six.
	int opponents = 0;
	for(const auto &ref : Players)
		if(const engine::GameObject *entry = ref.Get(); entry && entry->TryGet<Enemy>())
			++opponents;
	// An opponent in the player's colour would be a second player on the
	// map and in the bar. Only a level with as many opponents as colours
	// (which the content checks refuse) has to share it.
	if(static_cast<int>(ColorIndex.size()) > opponents)
		std::erase(ColorIndex, PlayerColourIndex());
	for(std::size_t i = 0; i < Players.size(); ++i)
		if(const engine::GameObject *entry = Players[i].Get(); entry && entry->TryGet<Enemy>())
			EnemySelectColor(static_cast<int>(i));
}

int LevelManager::PlayerColourIndex() const
{
	return StoredIndex(Profile(*this), GameData::Get().PlayerColor, ColorManager::Get().mapColors.size());
}

namespace {

template <class T>
T &At(std::vector<T> &list, int index, const char *what)
{
	// Checked before the cast to an unsigned index, where -1 would become a huge number. An empty
	// list fails for every index.
	engine::Require(index >= 0 && index < static_cast<int>(list.size()),
		std::string(what) + " has no entry " + std::to_string(index));
	return list[static_cast<std::size_t>(index)];
}

} // namespace

void LevelManager::EnemySelectColor(int Index)
{
	const int position = GetWorld().GetRandom().Range(0, static_cast<int>(ColorIndex.size()));
	// The draw picks a position in the free list, not a palette index: with 3, 5 and 8 free,
	// position 1 means palette entry 5.
	const int drawn = At(ColorIndex, position, "the free colours");
	const MapColors &entry = ColorManager::Get().Entry(drawn);
	SpawnSoldier &area = (*At(Players, Index, "Players")).Get<SpawnSoldier>();
	::MapColor &map = *area.Map;
	map.BarColor = entry.BarColor;
	map.FirstColor = entry.LightColor;
	map.DarkColor = entry.DarkColor;
	map.IconColor = entry.IconColor;
	area.Owner().Get<engine::SpriteRenderer>().color = entry.IconColor;
	map.Sprite().color = entry.LightColor;
	SelectedColor.push_back(map.BarColor);
	managerMapColor.push_back(entry.BarColor);
	// Removed by value so the next draw cannot give the same entry to another opponent.
	std::erase(ColorIndex, drawn);
}

void LevelManager::PlayersStartSpawnSoldier()
{
	UIManager &monitor = UIManager::Get();
	for(const auto &ref : Players)
	{
		engine::GameObject *entry = ref.Get();
		SpawnSoldier *area = entry ? entry->TryGet<SpawnSoldier>() : nullptr;
		if(!area)
			continue;
		// Each area adds one entry to each monitor list filled here, and one to PlayerColor in
		// either branch below, so a position means the same side in all of them.
		monitor.PlayerCount.push_back(1);
		monitor.PlayerDie.push_back(1);
		monitor.PlayersoldierCount.push_back(area->SoldierCount);
		monitor.GetSoldierCount(area->SoldierCount);
		monitor.SoldierAreas.emplace_back(*area);
		monitor.PlayerSoldierCountPercent.push_back(0.f);
		if(entry->TryGet<SelectArea>())
		{
			const ColorManager &colors = ColorManager::Get();
			const int colour = StoredIndex(Profile(*this), GameData::Get().PlayerColor, colors.mapColors.size());
			monitor.PlayerColor.push_back(colors.Entry(colour).BarColor);
			UIAnimation::Get().FingerAnim(entry, TargetEmptyMap.Get());
			area->SetMyAreaMapColor();
		}
		else
		{
			const engine::Color bar = (*area->Map).BarColor;
			monitor.PlayerColor.push_back(bar);
			MapColor.push_back(bar);
		}
	}
	monitor.PlayerBarSpawn();
	// A second pass, so no area starts producing before all sides are registered and
	// PlayerBarSpawn has been called.
	for(const auto &ref : Players)
		if(engine::GameObject *entry = ref.Get())
			if(SpawnSoldier *area = entry->TryGet<SpawnSoldier>())
				area->startSpawnSoldier();
}

void LevelManager::MyPlayerIconAndColorChange()
{
	(*At(Players, 0, "Players")).Get<SpawnSoldier>().SetMyAreaMapColor();
	// The shop may have given the player a colour an opponent of this level
	// already wears: that opponent draws again, from the colours nobody
	// wears. The player's earlier colour is free again then.
	const ColorManager &colors = ColorManager::Get();
	const int player = PlayerColourIndex();
	const engine::Color playerBar = colors.Entry(player).BarColor;
	// Clashes are found by bar colour, since the draw stores only the entry's colours on the map
	// and not its palette index.
	std::vector<int> clashing;
	for(std::size_t i = 0; i < Players.size(); ++i)
		if(const engine::GameObject *entry = Players[i].Get(); entry && entry->TryGet<Enemy>()
			&& (*entry->Get<SpawnSoldier>().Map).BarColor == playerBar)
			clashing.push_back(static_cast<int>(i));
	if(clashing.empty())
		return;
	std::vector<int> free;
	const int grey = PaletteEntryOf(WhichColor::Grey);
	for(int c = FirstOpponentColor; c <= static_cast<int>(colors.mapColors.size()) - 2; ++c)
	{
		// A clashing opponent's own colour equals the player's, so it is excluded here too and
		// cannot be drawn again.
		bool worn = c == grey || c == player;
		for(const auto &ref : Players)
			if(const engine::GameObject *entry = ref.Get(); entry && entry->TryGet<Enemy>())
				worn = worn || (*entry->Get<SpawnSoldier>().Map).BarColor == colors.Entry(c).BarColor;
		if(!worn)
			free.push_back(c);
	}
	// All or nothing: two clashing opponents and one free colour leave both as they are, because
	// the second draw would fail on an empty list.
	if(free.size() < clashing.size())
		return;
	// Replaces what Start left, which may lack the player's former colour.
	ColorIndex = free;
	for(int index : clashing)
		EnemySelectColor(index);
}

void LevelManager::GetEnemySoldierCount()
{
	for(const auto &ref : Players)
		if(engine::GameObject *entry = ref.Get(); entry && entry->TryGet<Enemy>())
			entry->Get<SpawnSoldier>().GetEnemySoldierValue();
}
