#include "scenes/game_scenes.h"

#include "platform/engine/engine.h"
#include "platform/host/options.h"

namespace pegdrop {

std::optional<int> registerGameScenes(pd::Engine& engine, const pd::Options&) {
  // A placeholder boot scene until the match flow lands.
  engine.registerScene("Init", [](pd::Engine& e) { e.create("Boot"); e.log().info("<b>LOADED INIT BOOTSTRAP!</b>"); });
  return std::nullopt;
}

}  // namespace pegdrop
