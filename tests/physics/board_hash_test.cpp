// Box2D on the game's own boards: balls thrown across every shipped level, their poses hashed in
// every frame and compared with stored digests. A change of Box2D, of the compiler or its flags,
// or of the physics wrapper that moves a ball by one bit shows here, in every build that runs
// the tests. A deliberate change of the boards or the physics stores the new digests and raises
// the recording format.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "common/game_run.h"
#include "match/game_manager.h"
#include "match/level_file.h"
#include "physics/cannon_controller.h"
#include "platform/engine/trace.h"
#include "platform/physics/rigid_body.h"
#include "platform/tournament/tournament.h"
#include "scenes/board_pieces.h"
#include "scenes/game_content.h"

using namespace pegdrop;

namespace {

uint64_t addBits(uint64_t h, float f) {
  const uint32_t bits = std::bit_cast<uint32_t>(f);
  return pd::digestOf(std::string_view(reinterpret_cast<const char*>(&bits), sizeof bits), h);
}

// Seven balls from the cannon's height, fanned out and thrown at several speeds, followed for
// six seconds of play on the level.
uint64_t boardDigest(const std::string& level) {
  pdtest::GameRun run(3);
  run.options.level = level;
  if (!run.start() || !run.until("Menu") || !run.engine.service<pd::Tournament>()->launch()) return 0;
  run.frames(1);
  if (!run.engine.service<pd::Tournament>()->beginMatch() || !run.until("Game", 1)) return 0;
  while (!GameManager::isGameStarted && run.engine.time().time() < 20) run.frames(1);
  if (!GameManager::isGameStarted) return 0;

  for (int i = 0; i < 7; ++i) {
    pd::GameObject& ball = run.engine.instantiate(ballTemplate(), {-1.5f + 0.5f * i, 4.2f});
    ball.get<pd::RigidBody>()->setVelocity({1.7f * float(i - 3), -2.f - 1.1f * float(i)});
    CannonController::instance->UpdateBallsInScene(1);
  }
  uint64_t h = pd::kDigestStart;
  for (int frame = 0; frame < 360; ++frame) {
    run.frames(1);
    for (pd::GameObject* b : run.engine.findAllWithTag("Ball")) {
      const pd::RigidBody* rb = b->get<pd::RigidBody>();
      h = addBits(addBits(h, b->position().x), b->position().y);
      h = addBits(addBits(addBits(h, rb->velocity().x), rb->velocity().y), b->rotation());
    }
  }
  return h;
}

TEST(BoardHash, BallsOnEveryShippedBoardMoveAsStored) {
  const std::map<std::string, uint64_t> stored = {
      {"01-rows", 0x1adc82a79a34b4caull},     {"02-arches", 0x6a51e3c3da1f5cc5ull},
      {"03-rings", 0x7231d2f0c8c2f4a4ull},    {"04-slants", 0x5ae577a9f1450421ull},
      {"05-pyramid", 0x334fd0fa14c6ac94ull},  {"06-spiral", 0x5bfafcee12e5c795ull},
      {"07-waves", 0x88390a567607575aull},    {"08-diamonds", 0x8d4580aff0aa6435ull},
  };
  const std::vector<std::string> levels = listLevelFiles(levelsDir());
  ASSERT_EQ(levels.size(), stored.size()) << "a level was added or removed: store its digest";
  for (const std::string& level : levels) {
    const std::string name = std::filesystem::path(level).stem().string();
    ASSERT_TRUE(stored.count(name)) << name << " has no stored digest";
    const uint64_t got = boardDigest(level);
    EXPECT_EQ(got, stored.at(name)) << name << ": digest 0x" << std::hex << got;
  }
}

}  // namespace
