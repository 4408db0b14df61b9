#pragma once
// A quit signal (SIGINT, SIGTERM, SIGHUP) ends the program at any moment.
// The signals are blocked in every thread and taken by a thread of their
// own, so neither SDL (which would turn them into an event that only a
// finished frame reads) nor a long load can sit on them. The frame loops
// call Asked() every frame and end the run as a closed window does: the
// game hears focus lost and quit, the window's size and the dump are
// written. A run busy elsewhere (loading, a slow frame) that has not asked
// within GraceSeconds is ended by the watching thread with _exit, and so is
// one that asked but is still ending after EndingSeconds, or any run at a
// second signal: the profile is SQLite, whose committed state such an end
// keeps, and every file the program writes besides it goes through a
// temporary file and a rename, so nothing is left half-written.

namespace quit_signals {

constexpr double GraceSeconds = 2.;
/// How long a run that has seen the signal may take to end (the dump, the
/// profile's close, which waits up to 2 s for a busy file).
constexpr double EndingSeconds = 20.;

/// Call first in main, before any thread (SDL's among them) is made.
void Watch();
/// Whether a quit signal has come; a true answer tells the watching thread
/// that the run is ending on its own.
bool Asked();
/// The signal that asked the program to quit; 0 while none has.
int Received();
/// The exit code of a run ended by that signal, as a shell reports it.
constexpr int ExitCode(int signal) { return 128 + signal; }

} // namespace quit_signals
