// libFuzzer entry for FuzzSound (see FuzzWindowTargets.h).
#include "fuzz/FuzzWindowTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	return FuzzSound(data, size);
}
