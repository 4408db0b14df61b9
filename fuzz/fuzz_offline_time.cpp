// libFuzzer entry for FuzzOfflineTime (see FuzzTargets.h).
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	return FuzzOfflineTime(data, size);
}
