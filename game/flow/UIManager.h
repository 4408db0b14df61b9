#pragma once
// The scene's HUD and match-flow controller, one per scene.
//
// The match monitor (UIManager.cpp): the per-side lists the areas and
// soldiers report into, the fixed-step recount of every side's strength, the
// bars eased every frame, and the win and loss decisions.
//
// The result flow (UIManagerFlow.cpp): the menu's play control, the start-up
// sequence, the win, fail and loss panels, the advance to the next level and
// map, pausing, the way back to the menu and leaving the application. Every
// result ends by writing the profile and reloading the scene.
//
// The main menu (UIManagerMenu.cpp): the coin counter and the three upgrades
// coins buy, with an advertisement offered once per upgrade and scene visit
// when the coins do not suffice; the gift progress bar and the shop's panel.
//
// Coins are written to the profile before anything that could fail or be
// cut short by a reload, so no animation or crash loses a coin.

#include "engine/core/Describe.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/render/UIRect.h"

#include <string>
#include <vector>

class SpawnSoldier;
namespace engine {
class KeyValueStore;
}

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
	/// The match's top bar, which hides the map under it; none leaves the
	/// whole view in sight.
	engine::Ref<engine::UIRect> TopBar;
	/// The world the camera shows and the top bar, while shown, leaves
	/// uncovered.
	engine::Rect FieldInSight(const engine::Camera &camera) const;

	// Panels and objects of the result flow.
	engine::Ref<engine::GameObject> MainMenu;
	engine::Ref<engine::GameObject> GoPanel;
	engine::Ref<engine::GameObject> GoText;
	engine::Ref<engine::GameObject> InGamePanel;
	engine::Ref<engine::GameObject> YouWon;
	engine::Ref<engine::GameObject> WinPanelLight;
	engine::Ref<engine::GameObject> NoThanks_Btn;
	engine::Ref<engine::GameObject> FailPanel;
	engine::Ref<engine::GameObject> YouLose;
	engine::Ref<engine::GameObject> GameFinishPanel;
	engine::Ref<engine::GameObject> ExitGamePanel;
	engine::Ref<engine::GameObject> LeaveGamePanel;
	engine::Ref<engine::GameObject> ShopPanel;
	engine::Ref<engine::GameObject> RestoreBtn;
	/// The gift box's panel, shown when a finished map has gifts left.
	engine::Ref<engine::GameObject> GiftPanel;
	engine::Ref<engine::Text> LevelIndexTMP;
	engine::Ref<engine::Text> LevelEarnCoinAmountTMP;
	engine::Ref<engine::Text> LevelBonusAdsCoinAmountTMP;

	// The gift progress bar of the main menu.
	engine::Ref<engine::GameObject> GiftBarParent;
	engine::Ref<engine::UIRect> GiftBarBg;
	/// One child per level of a map.
	engine::Ref<engine::GameObject> MapCompletedImgParent;
	/// Sprite id of a won level's mark.
	std::string MapCompletedImg;
	engine::Ref<engine::UIRect> PlayBtn;

	/// The level number shown to the player ("AllLevels").
	int LevelIndex = 1;
	/// Coins paid for this level ("LevelEarningCoin").
	int LevelEarnCoinAmount = 200;
	/// Owned icons, as GiftBar last read them.
	std::vector<int> playerIconIndex;
	std::vector<int> playerSoldierIndex;
	/// The way back to the menu was asked for from the exit panel.
	bool IsbackToMenu = false;
	/// The fail sequence has not been opened in this scene.
	bool IsReadyAds = true;

	/// The profile's start flag (not the match-running flag IsGameStart): 0
	/// asks the player's starting area to take its purchased start values.
	static constexpr const char *StoredStartFlag = "IsGameStart";
	/// Each icon list holds this many entries once every gift is owned.
	static constexpr int GiftCount = 8;
	/// The reward grows by this much for every level won.
	static constexpr int LevelEarningStep = 160;
	/// A lost level pays this much on the way back to the menu.
	static constexpr int LossCoins = 100;
	/// From this level number on, the gift path ends on the game-finished
	/// panel.
	static constexpr int LastLevel = 100;

	// The main menu: coins and upgrades.
	int TotalCoinAmount = 0;
	engine::Ref<engine::Text> TotalCoinTMP;
	int StartUnitsLevel = 1;
	int StartUnitsCoin = 50;
	int StartUnitsCount = 10;
	int PoduceSpeedLevel = 1;
	int PoduceSpeedCoin = 50;
	float PoduceSpeedTime = 1.f;
	int OfflineLevel = 1;
	int OfflineCoin = 50;
	int OfflineAmount = 50;
	engine::Ref<engine::Text> StartUnitsLevelTMP;
	engine::Ref<engine::Text> StartUnitsCoinTMP;
	engine::Ref<engine::Text> StartUnitsCountTMP;
	engine::Ref<engine::Text> PoduceSpeedLevelTMP;
	engine::Ref<engine::Text> PoduceSpeedCoinTMP;
	engine::Ref<engine::Text> PoduceSpeedTimeTMP;
	engine::Ref<engine::Text> OfflineLevelTMP;
	engine::Ref<engine::Text> OfflineCoinTMP;
	engine::Ref<engine::Text> OfflineAmountTMP;
	/// The three upgrade buttons: start units, production speed, offline
	/// earnings. Each one's second child carries the image that follows the
	/// button's state.
	std::vector<engine::Ref<engine::Image>> UpdateButtonsImg;
	std::string OrangeButtonSprite;
	std::string GreyButtonSprite;
	engine::Color OrangeColor;
	engine::Color GrayColor;
	// Each button shows its advertisement face or its coin face.
	engine::Ref<engine::GameObject> StartUnitsAds;
	engine::Ref<engine::GameObject> StartUnitsGold;
	engine::Ref<engine::GameObject> ProduceSpeedsAds;
	engine::Ref<engine::GameObject> ProduceSpeedsAdsGold;
	engine::Ref<engine::GameObject> OfflineAds;
	engine::Ref<engine::GameObject> OfflineGold;
	/// The upgrade's advertisement was used since the scene loaded.
	bool IsWatchAdsStartUnits = false;
	bool IsWatchAdsProduceSpeedsAds = false;
	bool IsWatchAdsOffline = false;

	static constexpr int UpgradePriceStep = 95;
	static constexpr int StartUnitsStep = 1;
	static constexpr float PoduceSpeedStep = .07f;
	static constexpr int OfflineAmountStep = 30;

	/// The marching list of a side; GameError outside 0 to 6.
	MovingPlayersHolder &Marching(int side);

	// The match monitor.
	void PlayerBarSpawn();
	void GetSoldierCount(int count);
	void BarFillAmount(int SliderIndex, int value);
	void SliderBarValueIncrease(int SliderIndex);
	void SliderBarValueDecrease(int SliderIndex);
	void PlayersBarRemove();
	void EnemyAgainAttack();

	// The result flow.
	void StartGame();
	void YouWonFunc();
	void YouWonPanelActive();
	void Btn_Active();
	void NextLevel();
	void RewardEarnCoin();
	void GiftPanelNoThanksBtn();
	void GameFinish();
	void YouLoseFunc();
	/// Opens the fail sequence 2 s after it is started, once per scene.
	engine::Routine WaitShowAds();
	void GameFinishAds();
	void levelFailNoThanks(bool enable);
	void MainMenuAcive();
	void BackToMenuFromGame();
	void ExitGame(bool IsExit);
	void IsLeaveGame(bool IsLeave);
	void LeaveGame();
	void OnApplicationFocus(bool hasFocus) override;
	void ShopPanelEnable(bool _enable);
	void GiftBar(int levelMapCount, int MapIndex);
	void InstertitialAdsShow();
	void ShowInsterstial();
	void NextlevelTest();
	void previosLevel();

	// The main menu.
	void GetUpdateButtonsValue();
	void StartUnitsBtn(int btnindex);
	void PoduceSpeedBtn(int btnindex);
	void OfflineEarnBtn(int btnindex);
	void ShowStartUnitsAds();
	void ShowPoduceSpeedAds();
	void ShowOfflineAds();
	/// The win panel is up, so its advertisement's reward is still owed.
	bool WinRewardWaiting() const;
	/// The upgrade whose video is named has not used it in this scene.
	bool UpgradeVideoWaiting(const std::string &action) const;
	/// Takes coinAmount from the coins and stores them at once, then pops
	/// the coin label and counts it down over 1 s.
	void TotalCoinTextAnim(int coinAmount);

	/// Where one upgrade's level, price and value live; defined with the
	/// menu.
	struct Upgrade;

protected:
	void Awake() override;
	void Start() override;
	void FixedUpdate() override;
	void Update() override;

private:
	/// The menu's fields and methods, registered with the menu.
	static void DescribeMenu(engine::ClassBuilder<UIManager> &b);

	void Recount();
	void MatchStep();
	/// The current level's areas, from the world map.
	const std::vector<engine::Ref<engine::GameObject>> &CurrentAreas() const;

	// The result flow.
	void TurnLight();
	void WatchBackKey();
	int LevelsInMap() const;
	bool GiftsLeft() const;
	/// The next map's index, 0 after the last.
	int NextMap(int map) const;
	/// Stores the level after the one just won; past a map's last level, the
	/// next map's first. True when the map is finished.
	bool AdvanceStoredPosition(engine::KeyValueStore &store) const;
	/// Where a finished map hands over to the gift box.
	void OpenGiftPanel();
	void StoreLeavingTime();
	/// KillAll, but safe inside a tween's own completion.
	void CancelAllTweens();
	void Reload();

	// The main menu.
	void Buy(const Upgrade &upgrade);
	void Reward(const Upgrade &upgrade);
	void ShowButton(const Upgrade &upgrade);
	void RequestRewardedVideo(const std::string &action);
	void AnimateCoins(float from, int coinAmount);

	bool recounted = false;
	// The frame's count of areas per side, kept for its capacity.
	std::vector<int> areaCounts;
};
