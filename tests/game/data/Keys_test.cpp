// The profile's key texts, as stored profiles hold them: every GameData
// field, the doubled letters and the lower case included, and the four
// keys nothing reads or writes today (a rename would orphan what a profile
// already holds under them).
#include "game/data/GameData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KeyCase {
	std::string GameData::*field;
	const char *text;
};

const KeyCase Keys[] = {
	{&GameData::LevelIndex, "LevelIndex"},
	{&GameData::MapIndex, "MapIndex"},
	{&GameData::AllLevelsIndex, "AllLevels"},
	{&GameData::TotalCoin, "TotalCoin"},
	{&GameData::StartUnitsLevel, "SULevel"},
	{&GameData::StartUnitsCoin, "SUCoin"},
	{&GameData::StartUnitsCount, "SUCount"},
	{&GameData::PoduceSpeedLevel, "PSLevel"},
	{&GameData::PoduceSpeedCoin, "PSCoin"},
	{&GameData::PoduceSpeedTime, "PSTime"},
	{&GameData::OfflineLevel, "OELevell"},
	{&GameData::OfflineCoin, "OECoinn"},
	{&GameData::OfflineAmount, "OEAmountt"},
	{&GameData::LevelEarningCoin, "LevelEarningCoin"},
	{&GameData::OfflineTime, "OfflineTime"},
	{&GameData::Isoffline, "IsOffline"},
	{&GameData::PlayerIcon, "PlayerIcon"},
	{&GameData::SoldierIcon, "SoldierIcon"},
	{&GameData::PlayerColor, "PlayerColor"},
	{&GameData::Music, "Music"},
	{&GameData::Sound, "Sound"},
	{&GameData::Vibrate, "Vibrate"},
	{&GameData::PlayerIconIndexs, "PlayerIconIndexs"},
	{&GameData::SoldierIconIndexs, "SoldierIconIndexs"},
	{&GameData::ColorIconIndexs, "ColorIconIndexs"},
	{&GameData::EnemySoldierCount, "EnemySoldier"},
	{&GameData::EnemySpawnTime, "EnemySpawn"},
	{&GameData::RewardAds, "RewardAds"},
	{&GameData::iosRequest, "iosrequest"},
	{&GameData::Language, "Language"},
	{&GameData::SweepHint, "SweepHint"},
};

} // namespace

TEST(ProfileKeys, EveryFieldHoldsItsStoredText)
{
	const GameData keys;
	for(const KeyCase &key : Keys)
		EXPECT_EQ(keys.*key.field, key.text);
	EXPECT_EQ(std::size(Keys), 31u);
}
