#pragma once
// Starting the game: options, the engine and its subsystems, then the frame loop
// (in a window, or headless with a fixed frame step).
#include <functional>
#include <optional>
#include <string>

#include "platform/host/options.h"
#include "platform/host/recording_bounds.h"
#include "platform/host/script.h"

namespace pd {

class Engine;

/// Registers the game's scenes (and anything else the game adds) on a ready engine.
/// Returns an exit code when the game cannot start.
using GameSetup = std::function<std::optional<int>(Engine&, const Options&)>;

/// The whole program: returns the process exit code. A recording it replays is held to bounds.
/// It may be called again and again in one process, one call at a time on one thread (a
/// server or a benchmark verifying many recordings: `runGame` of {"pegdrop", "verify", FILE}
/// per recording). Each call has an engine of its own, which takes every object and service
/// with it when it ends; the game's setup puts the game's process-wide values back to their
/// start, and each match resets its own when its scene is made. A test runs matches one
/// after another in one process and compares each trace with that of a fresh program.
int runGame(int argc, char** argv, const GameSetup& setup, const RecordingBounds& bounds = {});

/// Sets the engine up from the options (log, trace, prefs, seed, subsystems) and calls setup.
/// Returns an exit code when it cannot go on.
std::optional<int> prepareEngine(Engine& engine, const Options& options, const GameSetup& setup);

/// Runs frames of options.dt until the script, --frames or --seconds ends the run.
int runHeadless(Engine& engine, const Options& options, std::optional<Script> script = std::nullopt);

/// Adds the engine's subsystems (physics, drawing, audio, outside services) for these options.
/// Returns the problem of an output that cannot be made (--audio-out), else empty.
std::string installSubsystems(Engine& engine, const Options& options);

}  // namespace pd
