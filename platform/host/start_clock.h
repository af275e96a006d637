#pragma once
// The wall clock since the program started, for the start-up figures of the log. Never read by
// a match: nothing in one depends on the wall clock.

namespace pd {

/// Starts the clock; the first call wins, so a process that runs the game again keeps its start.
void markStart();

/// Milliseconds of the wall clock since markStart (or since this first call, before it).
double msSinceStart();

}  // namespace pd
