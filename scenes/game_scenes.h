#pragma once
// Registers every scene of the game on the engine.
namespace pd {
class Engine;
struct Options;
}  // namespace pd

namespace pegdrop {
void registerGameScenes(pd::Engine& engine, const pd::Options& options);
}
