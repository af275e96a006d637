#pragma once
#include <optional>
// Registers every scene of the game on the engine.
namespace pd {
class Engine;
struct Options;
}  // namespace pd

namespace pegdrop {
/// Returns an exit code when the game cannot start (a broken --level file).
std::optional<int> registerGameScenes(pd::Engine& engine, const pd::Options& options);
}  // namespace pegdrop
