/*
 * Turns level files into templates whose stored function lays out the pegs and bouncers when it is
 * run on a root.
 */
#include "scenes/level_layout.h"

#include "match/level_controller.h"
#include "platform/engine/trace.h"
#include "scenes/board_pieces.h"
#include "scenes/content_identity.h"

namespace pegdrop {

pd::Template levelTemplate(const LevelData& level) {
  // The level is captured by value because the template outlives its source: in loadLevelTemplates
  // the result is gone after each pass.
  return {level.name, [level](pd::GameObject& root) {
            root.add<LevelController>();
            for (const PegSpec& p : level.pegs) addPeg(root, p);
            for (const BouncerSpec& b : level.bouncers) addBouncer(root, b);
          }};
}

std::vector<pd::Template> loadLevelTemplates(pd::Engine& engine, const std::string& dir, uint64_t* digest) {
  std::vector<pd::Template> out;
  uint64_t h = pd::kDigestStart;
  for (const std::string& file : listLevelFiles(dir)) {
    auto result = loadLevelFile(file);
    if (!result.ok()) {
      engine.log().error(result.error);
      continue;
    }
    out.push_back(levelTemplate(*result.level));
    h = LevelDigest(*result.level, h);
  }
  // Skipped files leave no mark on the digest; with nothing loaded it is kDigestStart.
  if (digest) *digest = h;
  return out;
}

}  // namespace pegdrop
