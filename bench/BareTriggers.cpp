/*
 * Finds overlapping circles and reports which pairs are new since the step before. Step runs three
 * stages in a fixed order: BuildGrid leaves the small circles in packed, grouped by cell, with
 * cellStart holding the offsets; FindPairs scans those ranges and fills current with keys;
 * SortAndDiff sorts the keys, compares them with previous and swaps them in. Only previous, the
 * enter count and the settings carry meaning from one step to the next, and Forget edits previous
 * between steps.
 */
#include "bench/BareTriggers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bench {

BareTriggers::BareTriggers()
{
	std::fill(std::begin(meets), std::end(meets), 0xFFFFFFFFu);
}

void BareTriggers::SetLayersCollide(int a, int b, bool collide)
{
	if(collide)
	{
		// Both rows change together, because Test reads the mask of only one circle of the pair.
		meets[a] |= 1u << b;
		meets[b] |= 1u << a;
	}
	else
	{
		meets[a] &= ~(1u << b);
		meets[b] &= ~(1u << a);
	}
}

BareTriggers::Packed BareTriggers::Pack(std::uint32_t i) const
{
	return {x[i], y[i], r[i], meets[layer[i]], 1u << layer[i], i, group.empty() ? 0 : group[i]};
}

inline void BareTriggers::Test(const Packed &a, const Packed &b)
{
	const float dx = a.x - b.x, dy = a.y - b.y, sum = a.r + b.r;
	// The comparison is strict, so circles that just touch do not pair. The lower index goes in
	// the upper half, so circles 7 and 3 give the same key in either order.
	if(dx * dx + dy * dy < sum * sum && (a.meets & b.bit) && (a.group == 0 || a.group != b.group))
		current.push_back(a.id < b.id ? (std::uint64_t{a.id} << 32) | b.id : (std::uint64_t{b.id} << 32) | a.id);
}

void BareTriggers::Step()
{
	BuildGrid();
	FindPairs();
	SortAndDiff();
}

void BareTriggers::BuildGrid()
{
	small.clear();
	large.clear();
	minX = minY = 1e30f;
	float maxX = -1e30f, maxY = -1e30f;
	maxSmall = 0.f;
	for(std::uint32_t i = 0; i < x.size(); ++i)
	{
		if(r[i] > smallRadius)
		{
			large.push_back(i);
			continue;
		}
		small.push_back(i);
		minX = std::min(minX, x[i]);
		maxX = std::max(maxX, x[i]);
		minY = std::min(minY, y[i]);
		maxY = std::max(maxY, y[i]);
		maxSmall = std::max(maxSmall, r[i]);
	}
	// At least the largest small diameter, so two overlapping small circles lie at most one cell
	// apart on each axis; the factor leaves room for rounding.
	cell = 2.f * maxSmall * 1.001f;
	if(small.empty() || !(cell > 0.f))
	{
		cols = rows = 0;
		packed.clear();
		return;
	}
	cols = static_cast<int>((maxX - minX) / cell) + 1;
	rows = static_cast<int>((maxY - minY) / cell) + 1;

	// A counting sort of the small circles by cell.
	const std::size_t cells = static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows);
	cellStart.assign(cells + 1, 0);
	cellOf.resize(small.size());
	for(std::size_t k = 0; k < small.size(); ++k)
	{
		const std::uint32_t i = small[k];
		const int cx = std::min(static_cast<int>((x[i] - minX) / cell), cols - 1);
		const int cy = std::min(static_cast<int>((y[i] - minY) / cell), rows - 1);
		cellOf[k] = static_cast<std::uint32_t>(cy * cols + cx);
		// Counted one slot up, so the running sum gives starts. Cell counts 2, 0, 3 become offsets
		// 0, 2, 2, 5; placing the circles moves them to 2, 2, 5, 5, and the shift down at the end
		// restores 0, 2, 2, 5.
		++cellStart[cellOf[k] + 1];
	}
	for(std::size_t c = 0; c < cells; ++c)
		cellStart[c + 1] += cellStart[c];
	packed.resize(small.size());
	for(std::size_t k = 0; k < small.size(); ++k)
		packed[cellStart[cellOf[k]]++] = Pack(small[k]);
	for(std::size_t c = cells; c > 0; --c)
		cellStart[c] = cellStart[c - 1];
	cellStart[0] = 0;
}

void BareTriggers::FindPairs()
{
	current.clear();
	// Each cell against itself, its right neighbour and the three below.
	for(int cy = 0; cy < rows; ++cy)
		for(int cx = 0; cx < cols; ++cx)
		{
			const auto c = static_cast<std::uint32_t>(cy * cols + cx);
			const std::uint32_t end = cellStart[c + 1];
			// Cells are stored row by row, so the right neighbour's range follows directly. In the
			// last column the next cell belongs to another row, and the range stops at this cell's
			// end.
			const std::uint32_t sideEnd = cx + 1 < cols ? cellStart[c + 2] : end;
			std::uint32_t belowBegin = 0, belowEnd = 0;
			if(cy + 1 < rows)
			{
				belowBegin = cellStart[static_cast<std::uint32_t>((cy + 1) * cols + std::max(cx - 1, 0))];
				belowEnd = cellStart[static_cast<std::uint32_t>((cy + 1) * cols + std::min(cx + 1, cols - 1)) + 1];
			}
			for(std::uint32_t i = cellStart[c]; i < end; ++i)
			{
				const Packed a = packed[i];
				for(std::uint32_t j = i + 1; j < sideEnd; ++j)
					Test(a, packed[j]);
				for(std::uint32_t j = belowBegin; j < belowEnd; ++j)
					Test(a, packed[j]);
			}
		}
	// The large circles: against each other, and against the cells under
	// their box.
	for(std::size_t a = 0; a < large.size(); ++a)
	{
		const Packed circle = Pack(large[a]);
		for(std::size_t b = a + 1; b < large.size(); ++b)
			Test(circle, Pack(large[b]));
		if(packed.empty())
			continue;
		const float reach = circle.r + maxSmall;
		// Floor, not a plain cast: a box ending half a cell left of the grid gives -1 and is
		// skipped, where truncation would give column 0.
		const int x0 = std::max(static_cast<int>(std::floor((circle.x - reach - minX) / cell)), 0);
		const int x1 = std::min(static_cast<int>(std::floor((circle.x + reach - minX) / cell)), cols - 1);
		const int y0 = std::max(static_cast<int>(std::floor((circle.y - reach - minY) / cell)), 0);
		const int y1 = std::min(static_cast<int>(std::floor((circle.y + reach - minY) / cell)), rows - 1);
		for(int cy = y0; cy <= y1 && x0 <= x1; ++cy)
			for(std::uint32_t j = cellStart[static_cast<std::uint32_t>(cy * cols + x0)];
				j < cellStart[static_cast<std::uint32_t>(cy * cols + x1) + 1]; ++j)
				Test(circle, packed[j]);
	}
}

void BareTriggers::SortAndDiff()
{
	// A radix sort on the bits the indices use, then a merge with the last
	// step's pairs.
	int bits = 1;
	// Five circles need 3 bits, so a key packs into 6 bits and takes one pass; 3000 circles need
	// 12 bits, 24 per key, and three passes.
	while((std::size_t{1} << bits) < x.size())
		++bits;
	const std::uint64_t low = (std::uint64_t{1} << bits) - 1;
	scratch.resize(current.size());
	counts.resize(2048);
	auto *from = &current, *to = &scratch;
	for(int shift = 0; shift < 2 * bits; shift += 11)
	{
		std::fill(counts.begin(), counts.end(), 0u);
		for(std::uint64_t k : *from)
			++counts[((((k >> 32) << bits) | (k & low)) >> shift) & 2047u];
		std::uint32_t sum = 0;
		for(std::uint32_t &c : counts)
			sum += std::exchange(c, sum);
		for(std::uint64_t k : *from)
			(*to)[counts[((((k >> 32) << bits) | (k & low)) >> shift) & 2047u]++] = k;
		std::swap(from, to);
	}
	// After an odd number of passes the sorted keys are in scratch.
	if(from != &current)
		current.swap(scratch);
	fresh.clear();
	std::size_t p = 0;
	// Both lists are sorted, so p only moves forward. With previous 5, 9 and current 5, 7, 9, only
	// 7 is new.
	for(std::uint64_t key : current)
	{
		while(p < previous.size() && previous[p] < key)
			++p;
		if(p == previous.size() || previous[p] != key)
		{
			++enters;
			if(keepNew)
				fresh.push_back(key);
		}
	}
	previous.swap(current);
}

void BareTriggers::Forget(const std::vector<char> &gone)
{
	// Erasing keeps the remaining keys in order, which the next merge relies on.
	std::erase_if(previous, [&gone](std::uint64_t key) { return gone[key >> 32] || gone[key & 0xFFFFFFFFu]; });
}

} // namespace bench
