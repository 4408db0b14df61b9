#pragma once
// Routine handles as fields: the state dump shows whether the routine a
// handle refers to is running; data can only leave one unset, since a
// routine is started by code, never by content.

#include "engine/core/Describe.h"
#include "engine/core/Routine.h"

namespace engine {

template <>
struct FieldTraits<RoutineHandle> {
	static constexpr bool HoldsRefs = false;
	static void Read(RoutineHandle &value, const nlohmann::json &json, LoadContext &)
	{
		if(!json.is_null())
			throw ContentError("a routine handle cannot be set from data, got " + json.dump());
		value = RoutineHandle();
	}
	static nlohmann::json Write(const RoutineHandle &value)
	{
		nlohmann::json written;
		if(value.Running())
			written = std::string("running");
		return written;
	}
};

} // namespace engine
