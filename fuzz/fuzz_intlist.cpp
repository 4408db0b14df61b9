// libFuzzer entry for FuzzIntList (see FuzzTargets.h).
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	return FuzzIntList(data, size);
}
