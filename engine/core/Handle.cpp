#include "engine/core/Handle.h"

#include "engine/core/FreeSlots.h"

namespace engine {

std::vector<Slots::Slot> &Slots::Table()
{
	// Slot 0 stays empty so that a default Id never resolves.
	static std::vector<Slot> table(1);
	return table;
}

std::vector<std::uint32_t> &Slots::FreeList()
{
	static std::vector<std::uint32_t> freeList;
	return freeList;
}

Slots::Id Slots::Acquire(void *target)
{
	auto &table = Table();
	const std::uint32_t index = TakeSlot(table, FreeList());
	table[index].target = target;
	return {index, table[index].generation};
}

void Slots::Release(Id id)
{
	auto &table = Table();
	if(id.index == 0 || id.index >= table.size() || table[id.index].generation != id.generation)
		return;
	table[id.index].target = nullptr;
	// Generation 0 is skipped so that a default Id never matches a live slot.
	if(++table[id.index].generation == 0)
		table[id.index].generation = 1;
	FreeList().push_back(id.index);
}

} // namespace engine
