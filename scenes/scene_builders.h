#pragma once
// The builders of the game's scenes.
namespace pd {
class Engine;
}

namespace pegdrop {

void buildBootScene(pd::Engine& e);
void buildMenuScene(pd::Engine& e);
struct LevelChoice;
void buildGameScene(pd::Engine& e, const LevelChoice& levels);

}  // namespace pegdrop
