#include "engine/backends/web/WebVibration.h"

#include <emscripten.h>

namespace engine {

void WebVibration::Emit()
{
	// clang-format off
	EM_ASM({ if(navigator.vibrate) navigator.vibrate(50); });
	// clang-format on
}

} // namespace engine
