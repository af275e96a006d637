#pragma once
// The builders of the game's scenes after the boot scene (app/ registers them).
namespace pd {
class Engine;
}

namespace pegdrop {

void buildMenuScene(pd::Engine& e);
struct LevelChoice;
void buildGameScene(pd::Engine& e, const LevelChoice& levels);

}  // namespace pegdrop
