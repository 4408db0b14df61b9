#pragma once
// The two ways the program runs: headless (simulated clock, as fast as the
// machine goes) and in a window. Both build the same game world.

#include "app/Options.h"

/// A bot run that ended before its matches were played: the game is stuck,
/// and a caller that asked for N matches did not get them.
constexpr int OutOfTimeExit = 3;

/// Exit code: 0 done, 1 the run failed (content, profile, dump), 2 bad
/// usage, OutOfTimeExit.
int RunHeadless(const Options &options);
int RunWindow(const Options &options);
