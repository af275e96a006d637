/*
 * Writes levels and the game's constants out as text and digests that text, so that equal content
 * gives equal numbers. LevelDigest carries a running digest through a level's lines, while
 * GameConstantsText gathers the constants from the classes that own them for GameConstantsDigest.
 */
#include "scenes/content_identity.h"

#include <fmt/format.h>

#include "boosters/boosters_controller.h"
#include "core/match_state.h"
#include "match/game_manager.h"
#include "physics/ball_controller.h"
#include "physics/basket.h"
#include "physics/camera_controller.h"
#include "physics/cannon_controller.h"
#include "physics/peg_controller.h"
#include "platform/engine/trace.h"
#include "platform/physics/physics_world.h"
#include "results/gameover_panel_controller.h"
#include "scenes/board_pieces.h"

namespace pegdrop {

// Numbers are written in their shortest exact form, so the text is the same on every build
// whose numbers are the same.
uint64_t LevelDigest(const LevelData& level, uint64_t h) {
  // Each line's digest is the start of the next, so the order of pegs and bouncers counts. Passing
  // the result in as h for another level chains several levels into one digest.
  h = pd::digestOf(fmt::format("level {} {} {}\n", level.name, level.pegs.size(), level.bouncers.size()), h);
  for (const PegSpec& p : level.pegs)
    h = pd::digestOf(fmt::format("peg {} {} {} {} {}\n", p.x, p.y, int(p.kind), p.brick, p.angle), h);
  for (const BouncerSpec& b : level.bouncers)
    h = pd::digestOf(fmt::format("bouncer {} {} {} {}\n", b.x, b.y, b.radius, b.power), h);
  return h;
}

std::string GameConstantsText() {
  using M = MatchConstants;
  // Labels and line order are part of the digested text: renaming one or moving a line changes the
  // digest though no rule has changed.
  std::string out = fmt::format(
      "normalPegScore={}\norangePegScore={}\ncumulativeHitScoreIncrease={}\nbonusPegScore={}\n"
      "specialPegScore={}\nclearAllMissionItemsScore={}\nremainigTimeScore={}\n"
      "totalTouchesToGrantExtraBall={}\ntotalBalls={}\ntotalTime={}\n",
      M::normalPegScore, M::orangePegScore, M::cumulativeHitScoreIncrease, M::bonusPegScore, M::specialPegScore,
      M::clearAllMissionItemsScore, M::remainigTimeScore, M::totalTouchesToGrantExtraBall, M::totalBalls,
      M::totalTime);
  out += fmt::format(
      "maxProjectileSpeed={}\naim={}..{}\nballMaxVelocity={}\nzoomDistance={}\nstuck={},{}\nmaxBounceSpeed={}\n"
      "pegDestroyDelay={}\nbasketScale={},{}\nbasketScaleModifier={}\nphysicsStep={}\ngravity={},{}\n",
      CannonController::maxProjectileSpeed, CannonController::kMinAim, CannonController::kMaxAim,
      BallController::kMaxVelocity, BallController::kMinDistanceToTriggerZoom, BallController::kStuckRadius,
      BallController::kStuckSeconds, BallController::kMaxBounceSpeed, PegController::kDestroyDelay,
      Basket::basketDefaultScale.x, Basket::basketDefaultScale.y, Basket::basketScaleModifier,
      CameraController::kBasePhysicsStep, pd::PhysicsWorld::kDefaultGravity.x, pd::PhysicsWorld::kDefaultGravity.y);
  // A constant counts towards the digest only if it has a line in this text, so a new rule has to
  // be added here or in BoardConstantsText.
  out += fmt::format(
      "extraTimeBonus={}\nscoreMultiplierDuration={}\nactiveScoreMultiplier={}\nblastRadius={}\nboosterSlots={}\n"
      "countdown={}\nautoSubmitAfter={}\npegRadius={}\nbrick={}x{}\n",
      BoostersController::extraTimeBonus, BoostersController::scoreMultiplierDuration,
      BoostersController::activeScoreMultiplier, BoostersController::blastRadius, BoostersController::kSlots,
      GameManager::kCountdownSeconds, GameoverPanelController::kAutoSubmitAfter, kPegRadius, kBrickLength,
      kBrickThickness);
  return out + BoardConstantsText();
}

uint64_t GameConstantsDigest() { return pd::digestOf(GameConstantsText()); }

}  // namespace pegdrop
