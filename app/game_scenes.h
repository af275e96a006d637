#pragma once
// Registers every scene of the game on the engine.
#include <optional>
#include <string>

namespace pd {
class Engine;
struct Options;
}  // namespace pd

namespace pegdrop {

/// Returns an exit code when the game cannot start (a broken --level file).
std::optional<int> registerGameScenes(pd::Engine& engine, const pd::Options& options);

/// The folder of the shipped level files.
std::string levelsDir();

}  // namespace pegdrop
