#pragma once
// The frame loops that show a window (or, in a browser, the page's canvas). The start-up code
// chooses one of them; they need nothing of it back.
#include <functional>
#include <string>

#include "platform/host/options.h"
#include "platform/host/script.h"

namespace pd {

class Engine;

/// Runs frames in a window until it is closed (not in a browser, whose page cannot block).
int runWindowed(Engine& engine, const Options& options);
/// Runs frames in a window until it is closed, then returns what ended(loop's code) returns.
/// In a browser it returns 0 at once: the page's animation frames run the loop, and its last
/// frame calls ended, so whatever ended owns lives as long as the loop.
int runWindowedThen(Engine& engine, const Options& options, const std::function<int(int)>& ended);
/// Why no window can be shown (no display, no video at all); empty when one can.
std::string displayProblem();

/// Plays a recording in the window at its own pace, with pause, single frames and speed-up.
int runReplayWindow(Engine& engine, const Options& options, Script recording);

}  // namespace pd
