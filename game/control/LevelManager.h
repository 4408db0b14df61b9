#pragma once
// One level: the group of areas under this object. It knows which areas
// start the match owned by a side (Players, entry 0 the player, an entry's
// position its side number), gives every opponent a palette entry of its
// own when it starts (never the player's), and at match start registers the
// sides with the match monitor, shows the tutorial finger and starts
// production and the opponents' timers. The menu calls its two refreshes on the instance
// created last.

#include "engine/core/Describe.h"

#include <vector>

class LevelManager : public engine::Component {
public:
	static constexpr const char *ClassName = "LevelManager";
	static void Describe(engine::ClassBuilder<LevelManager> &b);

	/// Palette entries below this and the last one are never drawn for
	/// opponents.
	static constexpr int FirstOpponentColor = 3;

	/// The most recently created level controller.
	static inline engine::Ref<LevelManager> Instante;
	static LevelManager &Get();
	/// The level controller on the object or its nearest ancestor, or null.
	static LevelManager *Above(const engine::GameObject &object);

	/// The starting side areas; position = side number.
	std::vector<engine::Ref<engine::GameObject>> Players;
	/// Where the tutorial finger points at match start.
	engine::Ref<engine::GameObject> TargetEmptyMap;
	/// Palette indices still free for opponents.
	std::vector<int> ColorIndex;
	std::vector<engine::Color> SelectedColor;
	/// Bar colour of each non-player side, recorded at match start.
	std::vector<engine::Color> MapColor;
	std::vector<engine::Color> managerMapColor;

	/// Gives the opponent at that position of Players a free palette entry.
	void EnemySelectColor(int Index);
	/// Starts this level's match.
	void PlayersStartSpawnSoldier();
	/// Re-applies the player's colours and icons to the starting area; an
	/// opponent that wears the player's new colour draws another.
	void MyPlayerIconAndColorChange();
	/// Recomputes the opponents' start values after an upgrade.
	void GetEnemySoldierCount();

protected:
	void Awake() override;
	/// The player's palette entry as the profile stores it.
	int PlayerColourIndex() const;
	void Start() override;
};
