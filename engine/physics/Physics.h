#pragma once
// The engine's 2D physics: circle triggers (CircleShape) and nothing else.
// No bodies, no forces, no solver; it finds which circles began to overlap
// and tells the objects concerned, and it answers point queries.
//
// Set-up, once per world (declare the Physics before the World so that it
// outlives the world's objects):
//
//   engine::Physics physics;
//   engine::World world;
//   world.AddSystem(physics);
//   world.SetService<engine::Physics>(&physics);
//
// The fixed step (FixedStep, called by the world after every FixedUpdate of
// each fixed step) does, in this order:
//  1. Reads every registered shape's world centre, world radius and layer
//     from its object as they are now.
//  2. Finds every overlapping pair: the distance between the centres is less
//     than the sum of the radii, strictly. Circles that touch at exactly the
//     sum do not overlap. A pair needs its two layers to collide
//     (SetLayersCollide); two shapes on the same object never pair, nor do
//     two shapes of one non-zero group (CircleShape::group).
//  3. Compares with the previous step's pairs. Each NEW pair is reported
//     once; a pair that keeps overlapping is not reported again. A pair that
//     stops overlapping is forgotten (there is no exit report); if it
//     overlaps again later it is reported again. So a growing circle reports
//     only the circles it did not overlap before, and a shape just enabled
//     reports every overlap it has.
//  4. Delivers the reports, after the whole detection, nearest pair first
//     (by the distance between the two centres); equal distances go by the
//     registration order of the pair's shapes (the earlier-registered shape
//     of each pair compared first, then the later one). A report calls
//     OnTriggerEnter(otherShape) on every component of the first object
//     (enabled or not, components pending removal too), in the object's
//     component order, then on every component of the second
//     object; the first object is the one whose shape was registered first.
//     Components whose class does not override OnTriggerEnter are passed
//     over (Component::HearsTriggers), which no handler can tell apart.
//     Each call runs through World::Guard, so an exception ends only that
//     call. A report is skipped as a whole when, by its turn, either shape
//     has been unregistered (disabled, its object deactivated) by an earlier
//     report of the same step; once a report has begun, both objects hear of
//     it. Objects that are merely pending destruction (World::Destroy is
//     deferred to the end of the frame) still receive their reports, so two
//     soldiers that each destroy themselves when they meet both run their
//     handler.
// The same inputs give the same reports in the same order.
//
// Registration order: every registration (each OnEnable of a shape) takes
// the next number, so a shape enabled again counts as registered anew.
//
// Performance design. The common shapes are thousands of small soldier
// circles that move every step, plus a short list of large ones (area
// contact circles, growing discovery circles). Circles whose world radius
// is at most the small-radius limit go into a uniform grid rebuilt every
// step (a counting sort of the centres into cells), whose cells are as wide
// as the largest small circle of that step is across (twice its radius), so
// a small circle can only meet small circles whose centres lie in the 3x3
// cells around its own. Larger circles are kept in a separate list, checked
// against one another by a plain loop and against the small circles through
// the grid cells under their bounding box (or a plain loop over the small
// circles, when that box covers more cells than there are small circles).
// The limit is set with SetSmallRadius; by default (0) it follows the
// shapes: the largest world radius that is at most twice the median, worked
// out again every 64 steps and whenever the shape count has moved by more
// than a quarter. Pairs are 64-bit keys of the two shapes' slots, kept as a
// sorted vector and merged with the previous step's. Every buffer is reused,
// so a warm step allocates nothing. Once registrations since the last time
// add up to an eighth of the shapes, the slots are renumbered in the order
// of their objects in memory, so that the next steps read the objects in
// order rather than in the order freed slots were handed out again; the
// reports do not depend on slot numbers, so this changes none of them.
//
// Point queries read the shapes' current positions, not the last step's.

#include "engine/core/World.h"
#include "engine/physics/CircleShape.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace engine {

class Physics : public System {
public:
	/// Every layer.
	static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;

	Physics();
	~Physics() override;
	Physics(const Physics &) = delete;
	Physics &operator=(const Physics &) = delete;

	/// The mask with bit i set for each layer i listed (0..31; GameError
	/// otherwise).
	static std::uint32_t LayerMask(std::initializer_list<int> layers);

	// The layer collision matrix: 32x32, symmetric, every layer meets every
	// layer by default. GameError for a layer outside 0..31.
	void SetLayersCollide(int a, int b, bool collide);
	bool LayersCollide(int a, int b) const;

	/// The small-radius limit in world units (see the header comment); 0 or
	/// less goes back to the automatic choice.
	void SetSmallRadius(float worldRadius);
	/// The setting (0 when automatic).
	float SmallRadiusSetting() const { return smallRadiusSetting; }
	/// The limit the last step used, and the width of its grid cells.
	float SmallRadius() const { return smallRadius; }
	float CellSize() const { return cellSize; }

	/// Registered shapes.
	std::size_t Shapes() const { return liveCount; }
	/// Overlapping pairs as of the last step, less those that lost a shape
	/// since.
	std::size_t PairCount() const;
	/// Fixed steps run so far.
	std::uint64_t Steps() const { return stepCount; }

	/// The registered shape containing the point (distance to its centre at
	/// most its radius) whose object's layer is in the mask, or null. When
	/// several contain it, the one whose centre is nearest the point wins;
	/// at equal distances the most recently registered one wins.
	CircleShape *OverlapPoint(Vec2 worldPoint, std::uint32_t layerMask = AllLayers) const;
	/// Every such shape, in the same order of preference (nearest first, then
	/// most recently registered first). Clears out first; returns the count.
	std::size_t OverlapPointAll(Vec2 worldPoint, std::uint32_t layerMask, std::vector<CircleShape *> &out) const;

	void FixedStep(World &world) override;

private:
	friend class CircleShape;

	struct Slot {
		CircleShape *shape = nullptr;
		const GameObject *owner = nullptr;
		Slots::Id shapeId;
		Slots::Id ownerId;
		std::uint64_t order = 0;
		bool live = false;
	};
	// One shape as the detection sees it; 32 bytes, copied into cell order.
	struct Item {
		float x, y, r;
		std::uint32_t meets; // the layers this one's layer collides with
		std::uint32_t bit;   // 1 << its layer
		std::uint32_t slot;
		std::uint32_t owner; // the object's handle index, unique among live objects
		std::int32_t group;
	};
	struct Report {
		float distanceSquared;
		std::uint32_t first;  // the slot registered earlier
		std::uint32_t second;
		std::uint64_t firstOrder;
		std::uint64_t secondOrder;
	};
	struct Candidate {
		float distanceSquared;
		std::uint64_t order;
		CircleShape *shape;
	};

	void Register(CircleShape &shape);
	void Unregister(CircleShape &shape);

	void Gather();
	void ChooseSmallRadius();
	void BuildGrid();
	void FindPairs();
	void SortKeys();
	void Diff();
	void Deliver(World &world);
	void DeliverHalf(World &world, Slots::Id target, Slots::Id other);
	void Retire();
	/// Renumbers the live slots by object address, dropping the free ones.
	void Reorder();
	void Candidates(Vec2 point, std::uint32_t layerMask) const;

	std::array<std::uint32_t, 32> meets;
	float smallRadiusSetting = 0.f;
	float autoSmallRadius = 0.f;
	std::uint64_t autoChosenAt = 0;
	std::size_t autoChosenFor = 0;
	bool autoChosen = false;
	float smallRadius = 0.f;
	float cellSize = 0.f;

	std::vector<Slot> slots;
	std::vector<std::uint32_t> freeSlots;
	std::vector<std::uint32_t> deadSlots; // unregistered, not reusable until the step ends
	std::size_t liveCount = 0;
	std::uint64_t nextOrder = 0;
	std::size_t registeredSinceReorder = 0;
	std::uint64_t stepCount = 0;
	bool stepping = false;
	bool delivering = false;
	bool diedWhileDelivering = false;

	// Per-step working sets, kept for their capacity.
	std::vector<Item> all;   // valid shapes this step, slot order
	std::vector<Vec2> centreOfSlot;
	std::vector<float> radii; // scratch for the median
	std::vector<std::uint32_t> smallIndex; // into all
	std::vector<Item> large;
	std::vector<Item> items; // small circles in cell order
	std::vector<std::uint32_t> cellStart;
	std::vector<std::uint32_t> cellOf;
	float gridMinX = 0.f, gridMinY = 0.f, inverseCell = 1.f, maxSmallRadius = 0.f;
	int columns = 0, rows = 0;
	std::vector<std::uint64_t> current;
	std::vector<std::uint64_t> previous;
	std::vector<std::uint64_t> sortScratch;
	std::vector<std::uint32_t> radixCounts;
	std::vector<Report> reports;
	std::vector<std::uint32_t> renumbered;
	std::vector<Slot> reordered;
	mutable std::vector<Candidate> candidates;
};

} // namespace engine
