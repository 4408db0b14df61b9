#pragma once
// The one way the engine reuses slots of a table: an index from the list of
// freed ones, or a new slot at the end. What a freed slot must hold (a new
// generation, a cleared pointer) stays with the table's owner.

#include <cstdint>
#include <vector>

namespace engine {

/// An index of a slot to fill: the last freed one, else a new default slot.
template <class Slot>
std::uint32_t TakeSlot(std::vector<Slot> &table, std::vector<std::uint32_t> &freed)
{
	if(!freed.empty())
	{
		const std::uint32_t index = freed.back();
		freed.pop_back();
		return index;
	}
	table.emplace_back();
	return static_cast<std::uint32_t>(table.size() - 1);
}

} // namespace engine
