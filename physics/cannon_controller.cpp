#include "physics/cannon_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "audio/sfx_player.h"
#include "core/game_keys.h"
#include "core/match.h"
#include "core/match_services.h"
#include "core/sound_numbers.h"
#include "physics/ball_controller.h"
#include "physics/trajectory_point.h"
#include "platform/engine/number_text.h"
#include "platform/engine/script_commands.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite.h"
#include "platform/ui/raycast.h"
#include "platform/ui/widgets.h"

namespace pegdrop {

namespace {
constexpr float kPendingEpsilon = 0.001f;

/// An angle in (-180, 180].
float Signed(float deg) {
  float a = std::fmod(deg, 360.f);
  if (a < 0) a += 360;
  return a > 180 ? a - 360 : a;
}

void Launch(pd::GameObject& ball, pd::Vec2 v) {
  if (auto* rb = ball.get<pd::RigidBody>()) rb->setVelocity(v);
}
}  // namespace

float CannonController::ClampAim(float degrees) {
  if (degrees < kMinAim) return kMinAim;
  return std::min(degrees, kMaxAim);
}

pd::Vec2 CannonController::MultiballDirection(int i) {
  switch (i) {
    case 0:
      return pd::Vec2{-1, 1}.normalized();
    case 1:
      return {0, 1};
    case 2:
      return pd::Vec2{1, 1}.normalized();
    default:
      return {};
  }
}

void CannonController::onCreate() {
  SingleInstance::onCreate();
  // canShoot and ballsInScene start again with the match state (GameManager's reset).
  currentBall = nullptr;
  projectileSpeed = 0;
  engine().automation().set(pd::command::kAim, [this](const std::vector<std::string>& args) -> std::string {
    // Read as the script reads it; the engine puts the command's name before a problem.
    float deg = 0;
    if (args.size() != 1) return "expected one angle in degrees";
    if (!pd::readNumber(args[0], deg)) return fmt::format("'{}' is not an angle in degrees", args[0]);
    SetAim(deg);
    return {};
  });
}

void CannonController::onDestroy() {
  // A newer cannon owns the script's aim command by now.
  if (instance == this) engine().automation().clear(pd::command::kAim);
  SingleInstance::onDestroy();
}

void CannonController::onStart() {
  CreatePoints();
  startingProjSpeed = projectileSpeed;
}

float CannonController::Aim() const {
  return Signed(gameObject().rotation());
}

void CannonController::SetAim(float degrees) {
  // An angle already within a half turn is kept as given, so -180 stops at the left limit.
  const bool halfTurn = degrees >= -180 && degrees <= 180;
  gameObject().setRotation(ClampAim(halfTurn ? degrees : Signed(degrees)));
  targetRotationDelta = 0;
}

void CannonController::update() {
  // No more aiming once the match is over: the fever, the outros and the tally show no preview.
  if (MatchState::isGameFinished) HidePreview();
  if (!MatchState::isGameStarted || MatchState::isGameFinished || !canShoot) return;
  HandleSwipeAiming();
  HandleFiring();
  HandleKeys();
  SmoothRotation();
}

void CannonController::HandleSwipeAiming() {
  if (MatchState::currentBalls < 1) return;
  const pd::Input& in = engine().input();
  if (in.touchCount() > 0) {
    const pd::Touch& touch = in.touch(0);
    const double now = engine().time().time();
    switch (touch.phase) {
      case pd::TouchPhase::Began:
        swipeStartPos = touch.position;
        swipeStartTime = now;
        hasSwiped = false;
        // A drag on a slider or a swipe through the help slides is the interface's, not an
        // aim: the match runs on behind its panels.
        touchBeganOnInterface = IsClickingUIElement();
        break;
      case pd::TouchPhase::Moved: {
        if (touchBeganOnInterface) break;
        const double elapsed = now - swipeStartTime;
        if (elapsed > 0 && pd::distance(swipeStartPos, touch.position) > swipeDeadZone) {
          const float dx = touch.position.x - swipeStartPos.x;
          targetRotationDelta += float(dx / elapsed) * rotationSpeedRatio * engine().time().deltaTime();
          hasSwiped = true;
          swipeStartPos = touch.position;
          swipeStartTime = now;
        }
        break;
      }
      case pd::TouchPhase::Ended:
        if (touchBeganOnInterface || IsClickingUIElement()) return;
        if (!hasSwiped) {
          Fire();
          ResetTrajectory();
        }
        break;
      case pd::TouchPhase::Stationary:
      case pd::TouchPhase::Canceled:
        break;
    }
  }
  UpdatePoints();
}

void CannonController::HandleFiring() {
  const pd::Input& in = engine().input();
  // The interface raycast walks every canvas: only asked when a press would fire.
  if (MatchState::currentBalls < 1 || (!in.mouseHeld() && in.touchCount() == 0)) return;
  if (IsClickingUIElement()) return;
  UpdatePoints();
  projectileSpeed = maxProjectileSpeed;
}

// The desktop's aim: the arrows turn the cannon a fine step, Space fires. Not while a panel is
// open, whose veil takes the board's input.
void CannonController::HandleKeys() {
  const pd::Input& in = engine().input();
  const int turn =
      int(in.keyWentDown(std::string(kTurnRightKey))) - int(in.keyWentDown(std::string(kTurnLeftKey)));
  const bool fire = in.keyWentDown(std::string(kFireKey));
  if ((!turn && !fire) || MatchState::currentBalls < 1 || pd::topVeiledObject(engine())) return;
  // As a press does: the preview and the shot are at the launch speed.
  projectileSpeed = maxProjectileSpeed;
  if (turn) gameObject().setRotation(ClampAim(Aim() + float(turn) * kKeyAimStep));
  if (!fire) {
    UpdatePoints();
    return;
  }
  Fire();
  ResetTrajectory();
}

void CannonController::SmoothRotation() {
  if (std::abs(targetRotationDelta) <= kPendingEpsilon) return;
  // A frame applies at most the whole pending turn: past that the cannon would swing beyond
  // its target, and below 25 frames a second ever wider, until the angle overflows.
  const float share = std::min(rotationSmoothFactor * engine().time().deltaTime(), 1.f);
  const float step = targetRotationDelta * share;
  // Clamped before wrapping, so a big turn past a limit stops at that limit rather than
  // coming round to the other one.
  gameObject().setRotation(ClampAim(Aim() + step));
  targetRotationDelta -= step;
}

bool CannonController::IsClickingUIElement() const {
  return pd::pointerOverControl(engine(), engine().input().pointerPosition());
}

pd::GameObject& CannonController::SpawnBall(pd::Vec2 at, float rotation) {
  return engine().instantiate(projectile, at, rotation);
}

void CannonController::Fire() {
  Match* match = Match::current;
  if (match) match->ClearPreviousRoundHistory();
  canShoot = false;
  UpdateBallsInScene(1);
  if (match) match->UpdateRemainingBalls(-1);
  SfxPlayer::PlayIfPresent(sfx::kCannonFire, 1.f, 1.f);
  pd::GameObject* muzzle = firePoint ? firePoint : &gameObject();
  pd::GameObject& ball = SpawnBall(muzzle->position(), muzzle->rotation());
  currentBall = &ball;
  Launch(ball, muzzle->right() * projectileSpeed);
  Pulse(engine(), pd::ImpactStrength::Heavy);
}

void CannonController::PerformBlindShoot() {
  const float r1 = PlatformRandomValue(engine());
  gameObject().setRotation(r1 * (kMaxAim - kMinAim) + kMinAim);
  pd::GameObject* muzzle = firePoint ? firePoint : &gameObject();
  pd::GameObject& ball = SpawnBall(muzzle->position(), muzzle->rotation());
  currentBall = &ball;
  if (auto* bc = ball.get<BallController>()) bc->DisplayGlowGroup();
  const float r2 = PlatformRandomValue(engine());
  Launch(ball, muzzle->right() * projectileSpeed * (r2 * 1.5f + 1.5f));
  UpdateBallsInScene(1);
  if (Match::current) Match::current->UpdateRemainingBalls(-1);
  Pulse(engine(), pd::ImpactStrength::Medium);
}

void CannonController::CreateMultiballs(int amount) {
  const float r = PlatformRandomValue(engine());
  if (amount < 1) return;
  // The current ball may have left already; the others then start where the shots do.
  pd::GameObject* from = currentBall.get();
  if (!from) from = firePoint ? firePoint : &gameObject();
  const pd::Vec2 at = from->position();
  for (int i = 0; i < amount; ++i) {
    pd::GameObject& ball = SpawnBall(at, 0);
    ball.setName(fmt::format("Multiball-{}", i));
    Launch(ball, MultiballDirection(i) * projectileSpeed * (r * 4.f + 3.f));
    UpdateBallsInScene(1);
  }
}

void CannonController::FeedbackRemainingBalls() {
  if (Match::current)
    Match::current->DisplayDynamicFeedback(fmt::format("{} balls remaining!", MatchState::currentBalls));
}

void CannonController::UpdateBallsInScene(int amount) {
  ballsInScene += amount;
  engine().log().info(fmt::format("ballsInScene: {}", ballsInScene));
  if (ballsInScene > 0) return;
  EnableShooting();
  if (Match::current) Match::current->ResolveShot();
}

// --- the aiming preview ----------------------------------------------------------------------

void CannonController::CreatePoints() {
  points.assign(std::max(numberOfPoints, 0), nullptr);
  if (!pointTemplate) return;
  pd::GameObject* parent = trajectoryPointsParent;
  const pd::Vec2 at = parent ? parent->position() : gameObject().position();
  TrajectoryPoint* previous = nullptr;
  for (int i = 0; i < int(points.size()); ++i) {
    pd::GameObject& dot = engine().instantiate(pointTemplate, at, 0, parent);
    points[i] = &dot;
    dot.setName(fmt::format("TrajectoryPoint-{}", i));
    if (auto* sr = dot.get<pd::SpriteRenderer>())
      sr->color = helperGradient.evaluate(float(i) / float(points.size()));
    auto* tp = dot.get<TrajectoryPoint>();
    if (tp) tp->UpdatePointData(i, previous);
    previous = tp;
  }
}

void CannonController::UpdatePoints() {
  pd::GameObject* muzzle = firePoint ? firePoint : &gameObject();
  const pd::Vec2 origin = muzzle->position();
  const pd::Vec2 dir = muzzle->right();
  const float v = projectileSpeed;
  auto* world = engine().service<pd::PhysicsWorld>();
  const pd::Vec2 g = world ? world->gravity() : pd::PhysicsWorld::kDefaultGravity;
  std::vector<pd::SpriteRenderer*> drawn;
  for (int i = 0; i < int(points.size()); ++i) {
    pd::GameObject* dot = points[i];
    if (!dot) continue;
    dot->setActive(true);
    const float t = float(i) * kPointTimeStep;
    dot->setPosition(origin + dir * (v * t) + g * (0.5f * t * t));
  }
  for (pd::GameObject* dot : points)
    if (auto* sr = dot ? dot->get<pd::SpriteRenderer>() : nullptr; sr && sr->enabled()) drawn.push_back(sr);
  for (size_t k = 0; k < drawn.size(); ++k)
    drawn[k]->color = helperGradient.evaluate(float(k) / float(drawn.size()));
}

void CannonController::ResetTrajectory() {
  projectileSpeed = startingProjSpeed;
  HidePreview();
}

void CannonController::HidePreview() {
  for (pd::GameObject* dot : points)
    if (dot) dot->setActive(false);
}

}  // namespace pegdrop
