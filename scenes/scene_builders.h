#pragma once
// The builders of the game's scenes.
namespace pd {
class Engine;
}

namespace pegdrop {

/// withBot: a bot plays (it lives as long as the run).
void buildBootScene(pd::Engine& e, bool withBot);
void buildMenuScene(pd::Engine& e);
struct LevelChoice;
void buildGameScene(pd::Engine& e, const LevelChoice& levels);

}  // namespace pegdrop
