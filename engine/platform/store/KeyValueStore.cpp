/*
 * Holds what stores share: the kind names, the zero default and the NaN check to run before a
 * float is written.
 */
#include "engine/platform/store/KeyValueStore.h"

#include "engine/core/Log.h"

#include <cmath>

namespace engine {

const char *KindName(ValueKind kind)
{
	switch(kind)
	{
		case ValueKind::Int:
			return "int";
		case ValueKind::Float:
			return "float";
		case ValueKind::String:
			return "string";
	}
	// Reached only by a number cast to ValueKind that matches no enumerator.
	return "unknown";
}

int KeyValueStore::GetInt(const std::string &key) const
{
	return GetInt(key, 0);
}

bool KeyValueStore::IsStorableFloat(const std::string &storeName, const std::string &key, float value)
{
	// Infinities pass.
	if(!std::isnan(value))
		return true;
	Log().warn("{}: NaN not stored under key '{}'; the previous value is kept", storeName, key);
	return false;
}

} // namespace engine
