#include "app/game_scenes.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/boot_scene.h"
#include "app/orvel_init_loader.h"
#include "app/scene_names.h"
#include "core/game_keys.h"
#include "core/process_start.h"
#include "match/level_file.h"
#include "platform/engine/engine.h"
#include "platform/host/game_facts.h"
#include "platform/host/options.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_input.h"
#include "scenes/content_identity.h"
#include "scenes/game_content.h"
#include "scenes/level_layout.h"
#include "scenes/scene_builders.h"

namespace pegdrop {

std::string levelsDir() {
  return (std::filesystem::path(PEGDROP_CONTENT_DIR) / "levels").string();
}

namespace {
void addInitGuard(pd::Engine& e) {
  e.create("OrvelInitLoader").add<OrvelInitLoader>();
}
}  // namespace

std::optional<int> registerGameScenes(pd::Engine& engine, const pd::Options& options) {
  // A run after another in the same process starts as the first did.
  RestoreProcessStartValues();
  LevelChoice levels;
  if (!options.level.empty()) {
    auto result = loadLevelFile(options.level);
    if (!result.ok()) {
      std::fprintf(stderr, "pegdrop: --level %s\n", result.error.c_str());
      return 2;
    }
    levels.debug = levelTemplate(*result.level);
  }
  pd::GameFacts facts;
  levels.available = loadLevelTemplates(engine, levelsDir(), &facts.content.levels);
  facts.content.constants = GameConstantsDigest();
  facts.playerKeys.assign(kPlayerKeys.begin(), kPlayerKeys.end());
  static_assert(kBackKey == std::string_view(pd::kBackKey), "the interface answers the game's back key");
  engine.provide(std::make_unique<pd::GameFacts>(std::move(facts)));
  // Without a ball the board's zones report only to the aiming dots, which decide only what is
  // drawn: a run that draws nothing steps no physics then.
  if (auto* world = engine.service<pd::PhysicsWorld>(); world && options.drawsNothing)
    world->setIdleWithoutBodies(true);

  const bool bot = options.bot;
  engine.registerScene(kInitScene, [bot](pd::Engine& e) { buildBootScene(e, bot); });
  // The later scenes start with the guard that sends a run opened there through "Init" first.
  engine.registerScene(kMenuScene, [](pd::Engine& e) {
    addInitGuard(e);
    buildMenuScene(e);
  });
  engine.registerScene(kGameScene, [levels](pd::Engine& e) {
    addInitGuard(e);
    buildGameScene(e, levels);
  });
  return std::nullopt;
}

}  // namespace pegdrop
