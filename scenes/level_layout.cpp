#include "scenes/level_layout.h"

#include "match/level_controller.h"
#include "scenes/board_pieces.h"

namespace pegdrop {

pd::Template levelTemplate(const LevelData& level) {
  return {level.name, [level](pd::GameObject& root) {
            root.add<LevelController>();
            for (const PegSpec& p : level.pegs) addPeg(root, p);
            for (const BouncerSpec& b : level.bouncers) addBouncer(root, b);
          }};
}

std::vector<pd::Template> loadLevelTemplates(pd::Engine& engine, const std::string& dir) {
  std::vector<pd::Template> out;
  for (const std::string& file : listLevelFiles(dir)) {
    auto result = loadLevelFile(file);
    if (!result.ok()) {
      engine.log().error(result.error);
      continue;
    }
    out.push_back(levelTemplate(*result.level));
  }
  return out;
}

}  // namespace pegdrop
