#pragma once
// The real game for the benchmarks: the content's scene in a headless
// harness, with the campaign's heaviest level (the one with the most areas)
// chosen through the profile and its match started through the play button,
// as a player starts one. Then thousands of soldiers of four sides:
//  - March: in eight lanes across the level, two per side, alternately east
//    and west. Lanes of different sides never touch, so nobody dies; each
//    soldier aims at a hostile area whose contact circle its lane never
//    reaches, and one that leaves the field comes back at its other end
//    (Frame does that), so the count holds for as long as the match runs.
//  - Scatter: at random points of the camera's view, turned every way, for
//    drawing; the world is not stepped after that.
// Either way each soldier is launched by its side's area as a wave's are,
// so it carries that side's art, colours and record.

#include "engine/backends/headless/Harness.h"
#include "engine/content/ContentLoader.h"

#include <vector>

class SoldierAttack;
class SpawnSoldier;

namespace bench {

class RealMatch {
public:
	static constexpr int Sides = 4;

	struct Level {
		int map = 0;
		int level = 0;
		/// The level number the player sees, 1 for the first.
		int number = 1;
		int areas = 0;
	};
	/// A marching soldier as the reference loop needs it.
	struct Marcher {
		float x, y, dx;
		/// The target area's centre, which the heading follows.
		float tx, ty;
	};

	/// Loads the scene and starts the heaviest level's match; no soldiers.
	RealMatch();

	void March(int count);
	void Scatter(int count);

	/// One frame, with the field's ends joined for marching soldiers.
	void Frame();
	/// Soldiers on the four sides' marching lists.
	std::size_t Marching() const;

	engine::Harness harness;
	Level level;
	std::vector<Marcher> marchers;
	std::vector<engine::GameObject *> soldiers;
	/// The marchers' own components, in the same order: their course is the
	/// lane's, held every frame, since a soldier past its target would turn.
	std::vector<SoldierAttack *> courses;
	/// World units; the soldiers' circle and speed.
	float soldierRadius = 0.f;
	float speed = 0.f;
	/// The marching field: x within centreX +- half.
	float centreX = 0.f, centreY = 0.f, half = 0.f;

private:
	void Press(const std::string &method);
	/// The current level's areas, and the first area of each of the four
	/// sides.
	void FindAreas();
	engine::GameObject &Launch(SpawnSoldier &from, engine::GameObject &target, engine::Vec2 at);

	engine::ContentLoader loader;
	std::vector<engine::GameObject *> areas;
	std::vector<SpawnSoldier *> owners;
};

} // namespace bench
