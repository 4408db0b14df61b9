// libFuzzer entry for FuzzArt (see FuzzWindowTargets.h).
#include "fuzz/FuzzWindowTargets.h"

// SDL_image 2.6.3's SVG loader leaks 16 bytes on some damaged files (see
// docs/reliability.md, Fuzzing): its leak, not ours, and one the fuzzer
// would stop at every run. Full stacks, so the suppression sees its frame.
extern "C" const char *__asan_default_options()
{
	return "fast_unwind_on_malloc=0";
}

extern "C" const char *__lsan_default_suppressions()
{
	return "leak:IMG_LoadSizedSVG_RW\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	return FuzzArt(data, size);
}
