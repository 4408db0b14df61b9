// libFuzzer entry for FuzzWindowFile (see FuzzWindowTargets.h).
#include "fuzz/FuzzWindowTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	return FuzzWindowFile(data, size);
}
