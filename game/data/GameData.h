#pragma once
// The names of the profile's keys, gathered on one scene controller so that
// every other controller reaches a key through a field here rather than a
// literal. The texts are stored profiles' keys: they must never change,
// doubled letters and lower case included.

#include "engine/core/Describe.h"

#include <string>

class GameData : public engine::Component {
public:
	static constexpr const char *ClassName = "GameData";
	static void Describe(engine::ClassBuilder<GameData> &b);

	static inline engine::Ref<GameData> Instante;

	std::string LevelIndex = "LevelIndex";
	std::string MapIndex = "MapIndex";
	std::string AllLevelsIndex = "AllLevels";
	std::string TotalCoin = "TotalCoin";
	std::string StartUnitsLevel = "SULevel";
	std::string StartUnitsCoin = "SUCoin";
	std::string StartUnitsCount = "SUCount";
	std::string PoduceSpeedLevel = "PSLevel";
	std::string PoduceSpeedCoin = "PSCoin";
	std::string PoduceSpeedTime = "PSTime";
	std::string OfflineLevel = "OELevell";
	std::string OfflineCoin = "OECoinn";
	std::string OfflineAmount = "OEAmountt";
	std::string LevelEarningCoin = "LevelEarningCoin";
	std::string OfflineTime = "OfflineTime";
	/// Seconds away banked by returns without a reload, paid at the next
	/// scene start with any pending leaving time.
	std::string OfflineBanked = "OfflineBanked";
	std::string Isoffline = "IsOffline";
	std::string PlayerIcon = "PlayerIcon";
	std::string SoldierIcon = "SoldierIcon";
	std::string PlayerColor = "PlayerColor";
	std::string Music = "Music";
	std::string Sound = "Sound";
	std::string Vibrate = "Vibrate";
	std::string PlayerIconIndexs = "PlayerIconIndexs";
	std::string SoldierIconIndexs = "SoldierIconIndexs";
	std::string ColorIconIndexs = "ColorIconIndexs";
	std::string EnemySoldierCount = "EnemySoldier";
	std::string EnemySpawnTime = "EnemySpawn";
	std::string RewardAds = "RewardAds";
	std::string iosRequest = "iosrequest";
	/// The interface language the player picked ("en", "zh"), a text.
	std::string Language = "Language";
	/// 1 once the sweep over several own areas has been taught (an int).
	std::string SweepHint = "SweepHint";

	/// The instance, or GameError when the scene has none: no key can be
	/// reached without it.
	static GameData &Get();

protected:
	void Awake() override;
};
