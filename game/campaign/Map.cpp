/*
 * Registers a map's parallel per-level lists and gives checked access to one level's entry in
 * each.
 */
#include "game/campaign/Map.h"

#include "game/control/LevelManager.h"
#include "game/flow/Checked.h"

void Map::Describe(engine::RecordBuilder<Map> &b)
{
	b.Field("ActiveMap", &Map::ActiveMap)
		.Field("GrayMap", &Map::GrayMap)
		.Field("levelManagers", &Map::levelManagers)
		.Field("CamPos", &Map::CamPos)
		.Field("CamSize", &Map::CamSize);
}

engine::GameObject &Map::Playable(int level) const
{
	// At checks the index against this list first; Need then checks that the reference found there
	// is set.
	return flow::Need(flow::At(ActiveMap, level, "the map's playable views"), "a playable view of the map");
}

engine::GameObject &Map::Passive(int level) const
{
	return flow::Need(flow::At(GrayMap, level, "the map's passive views"), "a passive view of the map");
}

LevelManager &Map::Level(int level) const
{
	return flow::Need(flow::At(levelManagers, level, "the map's level managers"), "a level manager of the map");
}

engine::Vec2 Map::CameraCentre(int level) const
{
	return flow::At(CamPos, level, "the map's camera positions");
}

float Map::CameraSize(int level) const
{
	// Checked against CamSize's own length, not LevelCount(): with four level managers but three
	// sizes, level 3 fails here.
	return flow::At(CamSize, level, "the map's camera sizes");
}
