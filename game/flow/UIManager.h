#pragma once
// The scene's HUD and match-flow controller. This part of it is the match
// monitor: the per-side lists the areas and soldiers report into, the
// fixed-step recount of every side's strength, the bars eased every frame,
// and the win and loss decisions. The result flow, the menus and the
// upgrades hang off the same controller.

#include "engine/core/Describe.h"
#include "engine/render/Image.h"

#include <string>
#include <vector>

class SpawnSoldier;

class UIManager : public engine::Component {
public:
	static constexpr const char *ClassName = "UIManager";
	static void Describe(engine::ClassBuilder<UIManager> &b);

	static inline engine::Ref<UIManager> Instante;
	/// The instance; GameError when the scene has none.
	static UIManager &Get();

	/// The soldiers of one side that are on the march.
	struct MovingPlayersHolder {
		std::vector<engine::Ref<engine::GameObject>> movingPlayers;
		/// Removes one soldier; false when it was not listed.
		bool Remove(const engine::GameObject &soldier);
	};
	static constexpr int MarchingSides = 7;

	// Per-side lists, indexed by side number.
	std::vector<engine::Ref<engine::Image>> BarSlider;
	std::vector<engine::Color> PlayerColor;
	std::vector<int> PlayerCount;
	std::vector<int> PlayersoldierCount;
	std::vector<float> PlayerSoldierCountPercent;
	std::vector<int> SoldierTotalSoldierCount;
	std::vector<int> ihaveplayercounts;
	std::vector<MovingPlayersHolder> iHaveMovingPlayersCounts;
	std::vector<int> PlayerDie;

	std::vector<engine::Ref<SpawnSoldier>> SoldierAreas;
	int EmptyAreaSoldierCount = 0;
	int totalSoldierCount = 0;
	int PlayersCount = 0;
	int enemyTotalSoldierCount = 0;
	int EnemySoldierCount2 = 0;
	float Winwaittime = 0.f;
	/// The match is running (not the stored flag of the same name).
	bool IsGameStart = false;
	/// The match is decided.
	bool IsGameFinish = false;
	bool fail = false;
	bool SoldierStop = false;
	bool IsLastSoldier = false;

	/// Scene data: the bars' container and the template bar.
	engine::Ref<engine::GameObject> TotalSoldierBar;
	engine::Ref<engine::GameObject> BarImg;

	/// The marching list of a side; GameError outside 0 to 6.
	MovingPlayersHolder &Marching(int side);

	void PlayerBarSpawn();
	void GetSoldierCount(int count);
	void BarFillAmount(int SliderIndex, int value);
	void SliderBarValueIncrease(int SliderIndex);
	void SliderBarValueDecrease(int SliderIndex);
	void PlayersBarRemove();
	void EnemyAgainAttack();

	// The result flow.
	void YouWonFunc();
	void YouLoseFunc();

protected:
	void Awake() override;
	void Start() override;
	void FixedUpdate() override;
	void Update() override;

private:
	void Recount();
	void MatchStep();
	bool recounted = false;
};
