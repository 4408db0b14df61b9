#pragma once
// Weak handles for objects and components. Anything that holds a reference
// across frames (a routine, a tween, a timer, a physics pair, a field set by
// the content) holds a Ref, which reads as absent once its target has been
// destroyed. Refs are two integers: a slot in one process-wide table and the
// generation the slot had when the target was created, so copying one costs
// nothing and a stale one can never reach a newer occupant of the slot.

#include "engine/core/Error.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class GameObject;
class Component;

/// The process-wide slot table. Engine code only; game code uses Ref.
class Slots {
public:
	struct Id {
		std::uint32_t index = 0;
		std::uint32_t generation = 0;
		constexpr bool operator==(const Id &) const = default;
	};

	static Id Acquire(void *target);
	static void Release(Id id);
	static void *Get(Id id)
	{
		auto &slots = Table();
		if(id.index >= slots.size())
			return nullptr;
		const Slot &slot = slots[id.index];
		return slot.generation == id.generation ? slot.target : nullptr;
	}

private:
	struct Slot {
		void *target = nullptr;
		std::uint32_t generation = 1;
	};
	static std::vector<Slot> &Table();
	static std::vector<std::uint32_t> &FreeList();
};

/// A weak reference to a GameObject or a Component (or a class derived from
/// Component). Index 0 is never handed out, so a default Ref is absent.
template <class T>
class Ref {
public:
	Ref() = default;
	Ref(std::nullptr_t) {}
	Ref(T *target);
	Ref(T &target) : Ref(&target) {}
	template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
	Ref(const Ref<U> &other) : id(other.SlotId()) {}

	/// The target, or null once it has been destroyed.
	T *Get() const
	{
		void *raw = Slots::Get(id);
		if(!raw)
			return nullptr;
		if constexpr(std::is_same_v<T, GameObject>)
			return static_cast<GameObject *>(raw);
		else
			return static_cast<T *>(static_cast<Component *>(raw));
	}
	/// The target, or GameError naming what was expected.
	T &operator*() const
	{
		T *target = Get();
		Require(target != nullptr, "reference to a destroyed or unset object");
		return *target;
	}
	T *operator->() const { return &**this; }
	explicit operator bool() const { return Get() != nullptr; }
	bool operator==(const Ref &other) const { return id == other.id; }
	bool operator==(const T *other) const { return Get() == other; }

	Slots::Id SlotId() const { return id; }
	static Ref FromSlot(Slots::Id slotId)
	{
		Ref ref;
		ref.id = slotId;
		return ref;
	}

private:
	Slots::Id id;
};

} // namespace engine

namespace engine {

template <class T>
Ref<T>::Ref(T *target) : id(target ? target->HandleId() : Slots::Id{})
{
}

} // namespace engine
