#pragma once
// The bare reference the trigger benchmarks are measured against: the same
// job as the engine's physics step done the plainest fast way, on plain
// arrays the caller fills and moves. Circles up to the small radius go into
// a uniform grid rebuilt every step (a counting sort into cells as wide as
// the largest of them is across); the larger ones are tested against each
// other by a loop and against the grid cells under their box. The pairs are
// 64-bit keys of two circle indices, radix sorted and merged with the last
// step's to find the new ones.
//
// It knows nothing of objects, components, handles or reports: whatever the
// engine's step costs beyond this loop is the price of being an engine.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

class BareTriggers {
public:
	BareTriggers();

	/// Layers 0..31; every layer meets every layer until told otherwise.
	void SetLayersCollide(int a, int b, bool collide);
	/// Circles of at most this radius go into the grid.
	void SetSmallRadius(float radius) { smallRadius = radius; }

	/// One circle each; the caller moves them between steps.
	std::vector<float> x, y, r;
	std::vector<int> layer;
	/// Empty, or one per circle: two circles of one non-zero group never
	/// pair (the soldiers of one side).
	std::vector<int> group;
	/// Keep this step's new pairs for NewPairs (off: only counted).
	void KeepNewPairs(bool keep) { keepNew = keep; }
	/// The keys (lower index << 32 | higher) of the last step's new pairs.
	const std::vector<std::uint64_t> &NewPairs() const { return fresh; }
	/// Drops every pair of a circle marked gone (one flag per circle), so
	/// that a circle put back somewhere else meets its old partners anew.
	void Forget(const std::vector<char> &gone);

	/// Finds this step's pairs and counts the new ones.
	void Step();

	/// Overlapping pairs as of the last step.
	std::size_t Pairs() const { return previous.size(); }
	/// New pairs found so far, each counted once.
	std::uint64_t Enters() const { return enters; }
	void ResetEnters() { enters = 0; }

private:
	struct Packed {
		float x, y, r;
		std::uint32_t meets, bit, id;
		int group;
	};

	Packed Pack(std::uint32_t i) const;
	void Test(const Packed &a, const Packed &b);
	void BuildGrid();
	void FindPairs();
	void SortAndDiff();

	std::uint32_t meets[32];
	float smallRadius = 0.f;
	std::vector<std::uint32_t> small, large, cellStart, cellOf;
	std::vector<Packed> packed;
	std::vector<std::uint64_t> current, previous, scratch, fresh;
	bool keepNew = false;
	std::vector<std::uint32_t> counts;
	std::uint64_t enters = 0;
	float cell = 0.f, minX = 0.f, minY = 0.f, maxSmall = 0.f;
	int cols = 0, rows = 0;
};

} // namespace bench
