#pragma once
// The drag-to-send gesture, one per scene. Press on an own area, sweep over
// more own areas to add them, and lift the finger over an opponent or
// neutral area to attack it, or over an area of the selection to reinforce
// it from the others; anywhere else cancels. While the finger is over an
// opponent or neutral area with a selection under way, that area's red
// circle shows.
//
// Opponent and neutral areas report themselves as Target while the pointer
// is over them (the pointer reports come before every frame step), and the
// recorded target survives a cancelled gesture until the next send.
//
// Order: this frame step runs before every SelectArea's (see SelectArea.h).
// The waves it starts are hosted here, so a player wave goes on after its
// area has changed hands.

#include "engine/core/Describe.h"
#include "engine/physics/CircleShape.h"
#include "engine/render/Camera.h"

#include <cstdint>
#include <vector>

class LevelManager;
class SelectArea;
class SpawnSoldier;

class MyArea : public engine::Component {
public:
	static constexpr const char *ClassName = "MyArea";
	static void Describe(engine::ClassBuilder<MyArea> &b);

	/// Before SelectArea's default order.
	static constexpr int ExecutionOrder = -100;

	static inline engine::Ref<MyArea> Instante;
	static MyArea &Get();

	/// The pointer in world coordinates.
	engine::Vec3 MousePos;
	/// The player's areas (bit i = layer i).
	std::uint32_t MyLayer = 1u << 8;
	/// Opponent and neutral areas.
	std::uint32_t EnemyLayer = (1u << 6) | (1u << 9);
	engine::Ref<engine::Camera> camera;
	/// The selection, in joining order.
	std::vector<engine::Ref<::SpawnSoldier>> spawnSoldiers;
	/// The area the next send goes to.
	engine::Ref<engine::GameObject> Target;
	engine::Ref<engine::GameObject> target2;
	engine::Ref<engine::GameObject> MyMap;
	/// Last query results: the circle found, or none.
	engine::Ref<engine::CircleShape> MyPlayer;
	engine::Ref<engine::CircleShape> TargetPlayer;
	engine::Ref<engine::CircleShape> SameTarget;
	/// Red circles of the current level's neutral and opponent areas.
	std::vector<engine::Ref<engine::GameObject>> emptyAreas;
	/// The selection as selection components, same order as spawnSoldiers.
	std::vector<engine::Ref<SelectArea>> selectArea;

	/// Collects the red circles of a level's neutral and opponent areas
	/// (appending; the list only grows). GameError for no level.
	void GetEmptyArea(LevelManager *levelManager);
	void RedCircleDeActive();
	/// Sends the selection to Target.
	void SpawnSoldier();
	/// Empties the selection lists; the areas keep their flags.
	void ClearList();

protected:
	void Awake() override;
	void Start() override;
	void Update() override;

private:
	engine::CircleShape *Query(std::uint32_t mask) const;
	void Held();
	void Released();
	void ShowMarker(engine::GameObject &area, bool shown);
};
