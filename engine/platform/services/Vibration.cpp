/*
 * Sends each pulse to one of two hooks, chosen by the switch.
 */
#include "engine/platform/services/Vibration.h"

namespace engine {

void Vibration::Pulse()
{
	if(enabled)
		Emit();
	else
		Swallowed();
}

} // namespace engine
