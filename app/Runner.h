#pragma once
// The two ways the program runs: headless (simulated clock, as fast as the
// machine goes) and in a window. Both build the same game world.

#include "app/Options.h"

/// Exit code: 0 done, 1 the run failed (content, profile), 2 bad usage.
int RunHeadless(const Options &options);
int RunWindow(const Options &options);
