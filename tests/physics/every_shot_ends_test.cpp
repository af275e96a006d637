#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/game_run.h"
#include "match/game_manager.h"
#include "match/level_file.h"
#include "physics/ball_controller.h"
#include "physics/cannon_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/tournament/tournament.h"
#include "scenes/game_content.h"

using namespace pegdrop;

namespace {

// Longest a first shot may take on a shipped level, in game seconds: a long flight (a top bumper
// can throw the ball out of sight twice) plus the wait of a ball that came to rest.
constexpr double kShotBound = 15;
// Inside the walls (x = +-2.8) less the ball's radius, with a little slack for contact.
constexpr float kInnerWall = 2.71f;

// A fresh match on the level, at the moment play begins; false when it never gets there.
bool startMatch(pdtest::GameRun& run, const std::string& level) {
  run.options.level = level;
  if (!run.start() || !run.until("Menu") || !run.engine.service<pd::Tournament>()->launch()) return false;
  run.frames(1);
  if (!run.engine.service<pd::Tournament>()->beginMatch() || !run.until("Game", 1)) return false;
  while (!GameManager::isGameStarted && run.engine.time().time() < 20) run.frames(1);
  return GameManager::isGameStarted;
}

// About a second: the longest a ball may keep bouncing on (or resting on) the same lit pegs.
constexpr double kLitPegsBound = BallController::kFreeAfter + 0.1;

struct Shot {
  double seconds = -1;   // from the fire to the shot's end; -1 when it never ended
  float widest = 0;      // largest |x| of a ball in play
  double onLitPegs = 0;  // longest a ball touched lit pegs and nothing new
};

// One fresh match on the level, one player shot at the angle, played to its end.
Shot firstShot(const std::string& level, float aim) {
  pdtest::GameRun run(3);
  Shot shot;
  if (!startMatch(run, level)) return shot;
  CannonController::instance->SetAim(aim);
  const pd::Vec2 tap{270, 560};
  run.engine.queueInput({pd::InputEvent::Kind::TouchDown, 0, tap, {}});
  run.engine.queueInput({pd::InputEvent::Kind::TouchUp, 0, tap, {}});
  while (CannonController::ballsInScene == 0 && run.engine.time().time() < 30) run.frames(1);
  const double firedAt = run.engine.time().time();
  while (CannonController::ballsInScene > 0 && run.engine.time().time() - firedAt < 2 * kShotBound) {
    run.frames(1);
    for (pd::GameObject* b : run.engine.findAllWithTag("Ball")) {
      shot.widest = std::max(shot.widest, std::fabs(b->position().x));
      if (auto* ball = b->get<BallController>()) shot.onLitPegs = std::max(shot.onLitPegs, ball->secondsOnLitPegs());
    }
  }
  if (CannonController::ballsInScene == 0) shot.seconds = run.engine.time().time() - firedAt;
  return shot;
}

TEST(EveryShotEnds, FirstShotsOverEveryShippedLevelEndWithinTheBound) {
  const std::vector<std::string> levels = listLevelFiles(levelsDir());
  ASSERT_FALSE(levels.empty());
  for (const std::string& level : levels) {
    const std::string name = std::filesystem::path(level).stem().string();
    double longest = 0, onLitPegs = 0;
    float longestAim = 0;
    // Every 7.5 degrees, from the left limit through straight down (the aim a match starts with).
    for (float aim = CannonController::kMinAim; aim <= CannonController::kMaxAim + 0.01f; aim += 7.5f) {
      const Shot s = firstShot(level, aim);
      EXPECT_GE(s.seconds, 0) << name << " at " << aim << " degrees: the shot never ended";
      EXPECT_LE(s.seconds, kShotBound) << name << " at " << aim << " degrees";
      EXPECT_LT(s.widest, kInnerWall) << name << " at " << aim << " degrees: a ball got past a wall";
      EXPECT_LE(s.onLitPegs, kLitPegsBound) << name << " at " << aim << " degrees: a ball kept to lit pegs";
      if (s.seconds > longest) longest = s.seconds, longestAim = aim;
      onLitPegs = std::max(onLitPegs, s.onLitPegs);
    }
    std::printf("%s: longest first shot %.2f s (aim %.1f), longest on lit pegs %.2f s\n", name.c_str(), longest,
                longestAim, onLitPegs);
  }
}

// The fastest ball there is, thrown up and outwards from the top of the board next to a wall,
// once flew over the wall's top and fell for ever.
TEST(EveryShotEnds, NoBallGetsOverTheWalls) {
  pdtest::GameRun run(3);
  ASSERT_TRUE(startMatch(run, listLevelFiles(levelsDir()).front()));
  CannonController& cannon = *CannonController::instance;
  for (float side : {-1.f, 1.f}) {
    // Rising past y = 7 before it reaches the wall.
    pd::GameObject& ball = run.engine.instantiate(cannon.projectile, {side * 2.f, kBoardMaxY});
    ball.get<pd::RigidBody>()->setVelocity({side * 1.6f, 30});
    cannon.UpdateBallsInScene(1);
  }
  float highest = 0, widest = 0;
  const double start = run.engine.time().time();
  while (CannonController::ballsInScene > 0 && run.engine.time().time() - start < kShotBound) {
    run.frames(1);
    for (pd::GameObject* b : run.engine.findAllWithTag("Ball")) {
      highest = std::max(highest, b->position().y);
      widest = std::max(widest, std::fabs(b->position().x));
    }
  }
  EXPECT_GT(highest, 7.5f) << "higher than the walls once reached";
  EXPECT_LT(widest, kInnerWall);
  EXPECT_EQ(CannonController::ballsInScene, 0);
}

}  // namespace
