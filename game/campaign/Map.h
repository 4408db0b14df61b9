#pragma once
// One campaign map as the scene authors it: per level, the playable view
// (the object that holds the level's areas), the passive view (one marker
// per area, shown while the level is not being played), the controller that
// sets the level up and the camera's close view. Every list is indexed by
// the level-in-map index; the number of levels is the length of
// levelManagers (three or four).

#include "engine/core/Describe.h"

#include <vector>

class LevelManager;

struct Map {
	static void Describe(engine::RecordBuilder<Map> &b);

	std::vector<engine::Ref<engine::GameObject>> ActiveMap;
	std::vector<engine::Ref<engine::GameObject>> GrayMap;
	std::vector<engine::Ref<LevelManager>> levelManagers;
	/// World position of the camera's centre while the level is played.
	std::vector<engine::Vec2> CamPos;
	/// The camera's orthographic size while the level is played.
	std::vector<float> CamSize;

	int LevelCount() const { return static_cast<int>(levelManagers.size()); }

	// Checked: a missing entry or object ends the caller's operation.
	engine::GameObject &Playable(int level) const;
	engine::GameObject &Passive(int level) const;
	LevelManager &Level(int level) const;
	engine::Vec2 CameraCentre(int level) const;
	float CameraSize(int level) const;
};
