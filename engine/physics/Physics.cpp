#include "engine/physics/Physics.h"

#include "engine/core/Error.h"
#include "engine/core/FreeSlots.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace engine {

namespace {

constexpr std::uint64_t AutoRefreshSteps = 64;
// The grid's cells are a little wider than the largest small circle is
// across, so that rounding can never put two overlapping centres two cells
// apart.
constexpr double CellSlack = 1.001;
constexpr double MinimumCell = 1e-3;
constexpr int RadixBits = 11;
constexpr std::uint32_t RadixBuckets = 1u << RadixBits;

void RequireLayer(int layer)
{
	if(layer < 0 || layer > 31)
		throw GameError("layer " + std::to_string(layer) + " is not 0 to 31");
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b)
{
	return a < b ? (static_cast<std::uint64_t>(a) << 32u) | b : (static_cast<std::uint64_t>(b) << 32u) | a;
}

int BitsFor(std::size_t count)
{
	int bits = 1;
	while(bits < 32 && (std::size_t{1} << bits) < count)
		++bits;
	return bits;
}

} // namespace

Physics::Physics()
{
	meets.fill(AllLayers);
}

Physics::~Physics()
{
	// Shapes that outlive the physics (declared in the wrong order) must not
	// reach back into it.
	for(Slot &slot : slots)
		if(slot.live && slot.shape)
			slot.shape->physics = nullptr;
}

std::uint32_t Physics::LayerMask(std::initializer_list<int> layers)
{
	std::uint32_t mask = 0;
	for(int layer : layers)
	{
		RequireLayer(layer);
		mask |= 1u << static_cast<unsigned>(layer);
	}
	return mask;
}

void Physics::SetLayersCollide(int a, int b, bool collide)
{
	RequireLayer(a);
	RequireLayer(b);
	const std::uint32_t bitA = 1u << static_cast<unsigned>(a);
	const std::uint32_t bitB = 1u << static_cast<unsigned>(b);
	if(collide)
	{
		meets[a] |= bitB;
		meets[b] |= bitA;
	}
	else
	{
		meets[a] &= ~bitB;
		meets[b] &= ~bitA;
	}
}

bool Physics::LayersCollide(int a, int b) const
{
	RequireLayer(a);
	RequireLayer(b);
	return (meets[a] >> static_cast<unsigned>(b)) & 1u;
}

void Physics::SetSmallRadius(float worldRadius)
{
	smallRadiusSetting = worldRadius > 0.f && std::isfinite(worldRadius) ? worldRadius : 0.f;
	autoChosen = false;
}

std::size_t Physics::PairCount() const
{
	std::size_t count = 0;
	for(std::uint64_t key : previous)
		if(slots[key >> 32u].live && slots[key & 0xFFFFFFFFu].live)
			++count;
	return count;
}

// Registration ---------------------------------------------------------------

void Physics::Register(CircleShape &shape)
{
	const std::uint32_t index = TakeSlot(slots, freeSlots);
	Slot &slot = slots[index];
	slot.shape = &shape;
	slot.owner = &shape.Owner();
	slot.shapeId = shape.HandleId();
	slot.ownerId = shape.Owner().HandleId();
	slot.order = nextOrder++;
	slot.live = true;
	shape.physics = this;
	shape.slot = index;
	++liveCount;
	++registeredSinceReorder;
}

void Physics::Unregister(CircleShape &shape)
{
	Slot &slot = slots[shape.slot];
	slot.live = false;
	slot.shape = nullptr;
	slot.owner = nullptr;
	shape.physics = nullptr;
	--liveCount;
	// The slot's old pairs may still sit in the previous step's list, so it
	// is not handed out again before the next step has dropped them.
	deadSlots.push_back(shape.slot);
	if(delivering)
		diedWhileDelivering = true;
}

// The fixed step -----------------------------------------------------------

void Physics::FixedStep(World &world)
{
	if(stepping)
	{
		Log().error("Physics::FixedStep called from inside a trigger report; ignored");
		return;
	}
	stepping = true;
	++stepCount;
	Gather();
	ChooseSmallRadius();
	BuildGrid();
	FindPairs();
	SortKeys();
	Diff();
	Deliver(world);
	Retire();
	if(registeredSinceReorder * 8 > liveCount)
		Reorder();
	stepping = false;
}

void Physics::Gather()
{
	all.clear();
	centreOfSlot.resize(slots.size());
	// The objects and shapes are scattered over the heap: ask for the ones a
	// few slots ahead while this one is read.
	constexpr std::uint32_t Ahead = 8;
	for(std::uint32_t index = 0; index < slots.size(); ++index)
	{
		if(index + Ahead < slots.size() && slots[index + Ahead].live)
		{
			slots[index + Ahead].owner->PrefetchTransform();
			__builtin_prefetch(&slots[index + Ahead].shape->radius);
		}
		const Slot &slot = slots[index];
		if(!slot.live)
			continue;
		const CircleShape &shape = *slot.shape;
		const GameObject &owner = *slot.owner;
		const Vec2 centre = owner.LocalToWorld().Apply(shape.offset);
		const Vec3 scale = owner.LossyScale();
		float r = shape.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
		if(!(r > 0.f))
			r = 0.f;
		if(!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(r))
			continue;
		const int layer = owner.Layer();
		all.push_back({centre.x, centre.y, r, meets[layer], 1u << static_cast<unsigned>(layer), index,
			slot.ownerId.index, shape.group});
		centreOfSlot[index] = centre;
	}
}

void Physics::ChooseSmallRadius()
{
	if(smallRadiusSetting > 0.f)
	{
		smallRadius = smallRadiusSetting;
		return;
	}
	const std::size_t n = all.size();
	const bool stale = !autoChosen || stepCount - autoChosenAt >= AutoRefreshSteps
		|| 4 * (n > autoChosenFor ? n - autoChosenFor : autoChosenFor - n) > autoChosenFor;
	if(stale && n > 0)
	{
		radii.clear();
		for(const Item &item : all)
			radii.push_back(item.r);
		auto middle = radii.begin() + static_cast<std::ptrdiff_t>(n / 2);
		std::nth_element(radii.begin(), middle, radii.end());
		const float limit = 2.f * *middle;
		float chosen = 0.f;
		for(float r : radii)
			if(r <= limit && r > chosen)
				chosen = r;
		autoSmallRadius = chosen;
		autoChosen = true;
		autoChosenAt = stepCount;
		autoChosenFor = n;
	}
	smallRadius = autoSmallRadius;
}

void Physics::BuildGrid()
{
	smallIndex.clear();
	large.clear();
	items.clear();
	columns = rows = 0;
	maxSmallRadius = 0.f;
	float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f;
	for(std::uint32_t i = 0; i < all.size(); ++i)
	{
		const Item &item = all[i];
		if(item.r > smallRadius)
		{
			large.push_back(item);
			continue;
		}
		if(smallIndex.empty())
		{
			minX = maxX = item.x;
			minY = maxY = item.y;
		}
		else
		{
			minX = std::min(minX, item.x);
			maxX = std::max(maxX, item.x);
			minY = std::min(minY, item.y);
			maxY = std::max(maxY, item.y);
		}
		maxSmallRadius = std::max(maxSmallRadius, item.r);
		smallIndex.push_back(i);
	}
	if(smallIndex.empty())
	{
		cellSize = 0.f;
		return;
	}

	// At most a few cells per small circle, whatever the spread.
	const double cap = 4.0 * static_cast<double>(smallIndex.size()) + 64.0;
	const double extentX = static_cast<double>(maxX) - minX;
	const double extentY = static_cast<double>(maxY) - minY;
	double cell = std::max(2.0 * maxSmallRadius * CellSlack, MinimumCell);
	double cols = std::floor(extentX / cell) + 1.0;
	double rowCount = std::floor(extentY / cell) + 1.0;
	while(cols * rowCount > cap)
	{
		cell *= 2.0;
		cols = std::floor(extentX / cell) + 1.0;
		rowCount = std::floor(extentY / cell) + 1.0;
	}
	cellSize = static_cast<float>(cell);
	gridMinX = minX;
	gridMinY = minY;
	inverseCell = static_cast<float>(1.0 / cell);
	columns = static_cast<int>(cols);
	rows = static_cast<int>(rowCount);
	const double inverse = 1.0 / cell;

	const std::size_t cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
	cellStart.assign(cells + 1, 0);
	cellOf.resize(smallIndex.size());
	for(std::size_t k = 0; k < smallIndex.size(); ++k)
	{
		const Item &item = all[smallIndex[k]];
		int cx = static_cast<int>((static_cast<double>(item.x) - minX) * inverse);
		int cy = static_cast<int>((static_cast<double>(item.y) - minY) * inverse);
		cx = std::clamp(cx, 0, columns - 1);
		cy = std::clamp(cy, 0, rows - 1);
		const std::uint32_t c = static_cast<std::uint32_t>(cy) * static_cast<std::uint32_t>(columns)
			+ static_cast<std::uint32_t>(cx);
		cellOf[k] = c;
		++cellStart[c + 1];
	}
	for(std::size_t c = 0; c < cells; ++c)
		cellStart[c + 1] += cellStart[c];
	items.resize(smallIndex.size());
	// Scatter with a moving cursor per cell (cellStart[c] advances to the
	// cell's end), then shift back so cellStart[c] is the cell's start.
	for(std::size_t k = 0; k < smallIndex.size(); ++k)
		items[cellStart[cellOf[k]]++] = all[smallIndex[k]];
	for(std::size_t c = cells; c > 0; --c)
		cellStart[c] = cellStart[c - 1];
	cellStart[0] = 0;
}

namespace {

inline void Test(const auto &a, const auto &b, std::vector<std::uint64_t> &out)
{
	const float dx = a.x - b.x;
	const float dy = a.y - b.y;
	const float sum = a.r + b.r;
	if(dx * dx + dy * dy < sum * sum && (a.meets & b.bit) && a.owner != b.owner && (a.group == 0 || a.group != b.group))
		out.push_back(PairKey(a.slot, b.slot));
}

} // namespace

void Physics::FindPairs()
{
	current.clear();
	const std::uint32_t cols = static_cast<std::uint32_t>(columns);

	// Small against small: each cell against itself, the cell to its right
	// and the three cells below, so each neighbouring pair of cells is seen
	// once. A cell and its right neighbour are adjacent in the item array, as
	// are the three cells below.
	for(int cy = 0; cy < rows; ++cy)
		for(int cx = 0; cx < columns; ++cx)
		{
			const std::uint32_t c = static_cast<std::uint32_t>(cy) * cols + static_cast<std::uint32_t>(cx);
			const std::uint32_t begin = cellStart[c];
			const std::uint32_t end = cellStart[c + 1];
			if(begin == end)
				continue;
			const std::uint32_t sideEnd = cx + 1 < columns ? cellStart[c + 2] : end;
			std::uint32_t belowBegin = 0, belowEnd = 0;
			if(cy + 1 < rows)
			{
				const std::uint32_t row = static_cast<std::uint32_t>(cy + 1) * cols;
				belowBegin = cellStart[row + static_cast<std::uint32_t>(std::max(cx - 1, 0))];
				belowEnd = cellStart[row + static_cast<std::uint32_t>(std::min(cx + 1, columns - 1)) + 1];
			}
			for(std::uint32_t i = begin; i < end; ++i)
			{
				const Item a = items[i];
				for(std::uint32_t j = i + 1; j < sideEnd; ++j)
					Test(a, items[j], current);
				for(std::uint32_t j = belowBegin; j < belowEnd; ++j)
					Test(a, items[j], current);
			}
		}

	// Large circles: against one another by a plain loop, against the small
	// ones through the cells under their bounding box.
	for(std::size_t i = 0; i < large.size(); ++i)
	{
		const Item a = large[i];
		for(std::size_t j = i + 1; j < large.size(); ++j)
			Test(a, large[j], current);
		if(items.empty())
			continue;
		const double reach = static_cast<double>(a.r) + maxSmallRadius;
		const double inverse = 1.0 / static_cast<double>(cellSize);
		// One cell of margin each way against rounding.
		const double x0 = std::floor((a.x - reach - gridMinX) * inverse) - 1.0;
		const double x1 = std::floor((a.x + reach - gridMinX) * inverse) + 1.0;
		const double y0 = std::floor((a.y - reach - gridMinY) * inverse) - 1.0;
		const double y1 = std::floor((a.y + reach - gridMinY) * inverse) + 1.0;
		if(x1 < 0.0 || y1 < 0.0 || x0 >= columns || y0 >= rows)
			continue;
		const int cx0 = static_cast<int>(std::max(x0, 0.0));
		const int cx1 = static_cast<int>(std::min(x1, static_cast<double>(columns - 1)));
		const int cy0 = static_cast<int>(std::max(y0, 0.0));
		const int cy1 = static_cast<int>(std::min(y1, static_cast<double>(rows - 1)));
		const double covered = (cx1 - cx0 + 1.0) * (cy1 - cy0 + 1.0);
		if(covered > static_cast<double>(items.size()))
		{
			for(const Item &b : items)
				Test(a, b, current);
			continue;
		}
		for(int cy = cy0; cy <= cy1; ++cy)
		{
			const std::uint32_t row = static_cast<std::uint32_t>(cy) * cols;
			const std::uint32_t begin = cellStart[row + static_cast<std::uint32_t>(cx0)];
			const std::uint32_t end = cellStart[row + static_cast<std::uint32_t>(cx1) + 1];
			for(std::uint32_t j = begin; j < end; ++j)
				Test(a, items[j], current);
		}
	}
}

void Physics::SortKeys()
{
	// Each pair is found once, so the keys are distinct. Few keys: a plain
	// sort. Many: a radix sort on the bits the slot numbers use.
	if(current.size() < 512)
	{
		std::sort(current.begin(), current.end());
		return;
	}
	const int bits = BitsFor(slots.size());
	const int totalBits = 2 * bits;
	const std::uint64_t lowMask = (std::uint64_t{1} << bits) - 1u;
	auto compact = [bits, lowMask](std::uint64_t key) {
		return ((key >> 32u) << bits) | (key & lowMask);
	};
	sortScratch.resize(current.size());
	radixCounts.resize(RadixBuckets);
	std::vector<std::uint64_t> *from = &current;
	std::vector<std::uint64_t> *to = &sortScratch;
	for(int shift = 0; shift < totalBits; shift += RadixBits)
	{
		std::fill(radixCounts.begin(), radixCounts.end(), 0u);
		for(std::uint64_t key : *from)
			++radixCounts[(compact(key) >> shift) & (RadixBuckets - 1)];
		std::uint32_t sum = 0;
		for(std::uint32_t &count : radixCounts)
		{
			std::uint32_t here = count;
			count = sum;
			sum += here;
		}
		for(std::uint64_t key : *from)
			(*to)[radixCounts[(compact(key) >> shift) & (RadixBuckets - 1)]++] = key;
		std::swap(from, to);
	}
	if(from != &current)
		current.swap(sortScratch);
}

void Physics::Diff()
{
	reports.clear();
	std::size_t p = 0;
	for(std::uint64_t key : current)
	{
		while(p < previous.size() && previous[p] < key)
			++p;
		if(p < previous.size() && previous[p] == key)
			continue;
		const std::uint32_t a = static_cast<std::uint32_t>(key >> 32u);
		const std::uint32_t b = static_cast<std::uint32_t>(key & 0xFFFFFFFFu);
		const Vec2 d = centreOfSlot[a] - centreOfSlot[b];
		const bool aFirst = slots[a].order < slots[b].order;
		const std::uint32_t first = aFirst ? a : b;
		const std::uint32_t second = aFirst ? b : a;
		reports.push_back({d.LengthSquared(), first, second, slots[first].order, slots[second].order});
	}
	std::sort(reports.begin(), reports.end(), [](const Report &x, const Report &y) {
		if(x.distanceSquared != y.distanceSquared)
			return x.distanceSquared < y.distanceSquared;
		if(x.firstOrder != y.firstOrder)
			return x.firstOrder < y.firstOrder;
		return x.secondOrder < y.secondOrder;
	});
	previous.swap(current);
}

void Physics::Deliver(World &world)
{
	delivering = true;
	for(std::size_t i = 0; i < reports.size(); ++i)
	{
		const Report report = reports[i];
		// Slots are not reused during a step, so a live slot with the same
		// registration number is the same shape.
		const Slot &first = slots[report.first];
		const Slot &second = slots[report.second];
		if(!first.live || !second.live || first.order != report.firstOrder || second.order != report.secondOrder)
			continue;
		// Copied: a handler may register shapes, which can move the slots.
		const Slots::Id firstObject = first.ownerId, firstShape = first.shapeId;
		const Slots::Id secondObject = second.ownerId, secondShape = second.shapeId;
		DeliverHalf(world, firstObject, secondShape);
		DeliverHalf(world, secondObject, firstShape);
	}
	delivering = false;
}

void Physics::DeliverHalf(World &world, Slots::Id target, Slots::Id other)
{
	// By index and through handles, looked up again after each handler: a
	// handler may add components, or (outside a frame) destroy objects.
	// Components that do not listen are skipped without a call, so they
	// cannot have changed anything.
	GameObject *object = Ref<GameObject>::FromSlot(target).Get();
	CircleShape *otherShape = Ref<CircleShape>::FromSlot(other).Get();
	for(std::size_t i = 0; object && otherShape && i < object->Components().size(); ++i)
	{
		Component *component = object->Components()[i].get();
		if(!component->HearsTriggers())
			continue;
		world.Guard(component, "OnTriggerEnter", [&] { component->OnTriggerEnter(*otherShape); });
		object = Ref<GameObject>::FromSlot(target).Get();
		otherShape = Ref<CircleShape>::FromSlot(other).Get();
	}
}

void Physics::Retire()
{
	if(diedWhileDelivering)
	{
		// Shapes unregistered by this step's handlers are in the list just
		// made; drop their pairs before their slots can be handed out again.
		std::erase_if(previous, [this](std::uint64_t key) {
			return !slots[key >> 32u].live || !slots[key & 0xFFFFFFFFu].live;
		});
		diedWhileDelivering = false;
	}
	for(std::uint32_t index : deadSlots)
		freeSlots.push_back(index);
	deadSlots.clear();
}

void Physics::Reorder()
{
	registeredSinceReorder = 0;
	// After Retire every pair in previous is between live slots, and no
	// slot is waiting to be freed.
	reordered.clear();
	for(const Slot &slot : slots)
		if(slot.live)
			reordered.push_back(slot);
	std::sort(reordered.begin(), reordered.end(), [](const Slot &x, const Slot &y) {
		std::less<const void *> before;
		if(x.owner != y.owner)
			return before(x.owner, y.owner);
		return before(x.shape, y.shape);
	});
	renumbered.assign(slots.size(), 0);
	for(std::uint32_t index = 0; index < reordered.size(); ++index)
	{
		CircleShape &shape = *reordered[index].shape;
		renumbered[shape.slot] = index;
		shape.slot = index;
	}
	for(std::uint64_t &key : previous)
		key = PairKey(renumbered[key >> 32u], renumbered[key & 0xFFFFFFFFu]);
	std::sort(previous.begin(), previous.end());
	slots.swap(reordered);
	freeSlots.clear();
}

// Point queries --------------------------------------------------------------

void Physics::Candidates(Vec2 point, std::uint32_t layerMask) const
{
	candidates.clear();
	for(const Slot &slot : slots)
	{
		if(!slot.live)
			continue;
		const GameObject &owner = *slot.owner;
		if(!((layerMask >> static_cast<unsigned>(owner.Layer())) & 1u))
			continue;
		const Vec2 centre = owner.LocalToWorld().Apply(slot.shape->offset);
		const float r = slot.shape->WorldRadius();
		const float d2 = (point - centre).LengthSquared();
		if(d2 <= r * r)
			candidates.push_back({d2, slot.order, slot.shape});
	}
}

namespace {

template <class C>
bool Preferred(const C &x, const C &y)
{
	if(x.distanceSquared != y.distanceSquared)
		return x.distanceSquared < y.distanceSquared;
	return x.order > y.order;
}

} // namespace

CircleShape *Physics::OverlapPoint(Vec2 worldPoint, std::uint32_t layerMask) const
{
	Candidates(worldPoint, layerMask);
	if(candidates.empty())
		return nullptr;
	return std::min_element(candidates.begin(), candidates.end(), Preferred<Candidate>)->shape;
}

std::size_t Physics::OverlapPointAll(Vec2 worldPoint, std::uint32_t layerMask, std::vector<CircleShape *> &out) const
{
	out.clear();
	Candidates(worldPoint, layerMask);
	std::sort(candidates.begin(), candidates.end(), Preferred<Candidate>);
	for(const Candidate &candidate : candidates)
		out.push_back(candidate.shape);
	return out.size();
}

} // namespace engine
