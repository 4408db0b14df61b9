#include "game/data/GameData.h"

void GameData::Describe(engine::ClassBuilder<GameData> &b)
{
	// Registered for the state dump; the key texts are not data to edit.
	b.Field("LevelIndex", &GameData::LevelIndex)
		.Field("MapIndex", &GameData::MapIndex)
		.Field("AllLevelsIndex", &GameData::AllLevelsIndex)
		.Field("TotalCoin", &GameData::TotalCoin);
}

GameData &GameData::Get()
{
	GameData *data = Instante.Get();
	engine::Require(data != nullptr, "the scene has no GameData, so no profile key can be reached");
	return *data;
}

void GameData::Awake()
{
	Instante = this;
}
