#include "physics/ball_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "audio/sfx_player.h"
#include "core/feedback_items.h"
#include "core/match.h"
#include "core/match_services.h"
#include "core/particle_numbers.h"
#include "core/sound_numbers.h"
#include "core/tags.h"
#include "physics/bouncer.h"
#include "physics/camera_controller.h"
#include "physics/cannon_controller.h"
#include "physics/final_prize_basket.h"
#include "physics/peg_controller.h"
#include "platform/engine/engine.h"
#include "platform/physics/rigid_body.h"
#include "ui/orvel_particle_manager.h"

namespace pegdrop {

namespace {
constexpr float kBasketBurstRise = 0.2f;
constexpr float kPrizeBurstRise = 0.3f;
constexpr float kPrizePopupRise = 0.75f;
}  // namespace

pd::Vec2 BallController::BounceVelocity(pd::Vec2 incoming, pd::Vec2 n, float power) {
  const float s = incoming.length();
  const pd::Vec2 d = s > 0.00001f ? incoming / s : pd::Vec2{};
  const pd::Vec2 unit = n.normalized();
  // A huge power would make a speed whose square overflows, and the cap would then stop the ball.
  const float out = s * power;
  const float speed = std::isnan(out) ? 0.f : std::clamp(out, 0.f, kMaxBounceSpeed);
  return pd::reflect(d, unit) * speed;
}

pd::Vec2 BallController::CappedVelocity(pd::Vec2 v, float maxSpeed) {
  const float l = v.length();
  if (std::isfinite(l)) return l > maxSpeed ? v / l * maxSpeed : v;
  // The square of the length overflowed: scale by the larger component first.
  const float m = std::max(std::fabs(v.x), std::fabs(v.y));
  if (!std::isfinite(m)) return {};
  const pd::Vec2 u = v / m;
  return u / u.length() * maxSpeed;
}

void BallController::onCreate() {
  rb = gameObject().get<pd::RigidBody>();
  stillAt_ = gameObject().position();
  stillFor_ = 0;
  lastNewTouchAt_ = engine().time().time();
  distanceToLastPeg = std::numeric_limits<float>::infinity();
  canPerformCameraZoom = true;
  if (glowGroup) glowGroup->setActive(false);
  hasTouchedSomething = false;
}

void BallController::update() {
  if (rb) lastVelocity = rb->velocity();
  CheckProximityForCameraZoom();
  ClearLitPegsInTheWay();
  CheckStillness();
}

// A ball at rest where nothing will move it again (on a solid peg, wedged between bricks) would
// hold its shot open for ever, and the cannon with it. It leaves as at the ground once it has
// stayed within a small circle for longer than a lit peg waits for its own removal, so a ball
// held up only by lit pegs is freed by their removal, never ended. It hit nothing new: no ground
// sound, no pulse.
void BallController::CheckStillness() {
  if (removed_) return;
  const pd::Vec2 at = gameObject().position();
  if (pd::distance(at, stillAt_) > kStuckRadius) {
    stillAt_ = at;
    stillFor_ = 0;
    return;
  }
  stillFor_ += engine().time().deltaTime();
  if (stillFor_ < kStuckSeconds) return;
  engine().log().info(fmt::format("Ball #{} is stuck and is destroyed.", gameObject().name()));
  Die();
}

void BallController::stepUpdate() {
  if (rb) rb->setVelocity(CappedVelocity(rb->velocity(), maxVelocity));
}

void BallController::onCollisionEnter(const pd::Collision& c) {
  if (!c.other) return;
  pd::GameObject& other = *c.other;
  if (other.compareTag(tags::kGround)) HitGround();
  const double now = engine().time().time();
  if (other.compareTag(tags::kPeg)) {
    hasTouchedSomething = true;
    if (auto* peg = other.get<PegController>()) {
      const bool wasLit = peg->isHit;
      peg->MarkPegAsHit();
      if (!wasLit && peg->isHit) lastNewTouchAt_ = now;
      // A contact within one frame's steps is over before the frame's check.
      if (wasLit && now - lastNewTouchAt_ > kFreeAfter) peg->Die();
    }
    if (std::find(touchingPegs_.begin(), touchingPegs_.end(), &other) == touchingPegs_.end())
      touchingPegs_.push_back(&other);
  }
  if (other.compareTag(tags::kBouncer)) {
    lastNewTouchAt_ = now;
    HitBouncer(other, c);
  }
}

void BallController::onCollisionExit(pd::GameObject& other) {
  std::erase_if(touchingPegs_, [&](const pd::Ref<pd::GameObject>& p) { return !p || p == &other; });
}

// A ball going back and forth on lit pegs (straight down onto a peg's top, say), or come to
// rest on them, would stay there until their own removal: after a second of touching nothing
// new, the lit pegs it touches give way.
void BallController::ClearLitPegsInTheWay() {
  if (removed_ || touchingPegs_.empty() || engine().time().time() - lastNewTouchAt_ <= kFreeAfter) return;
  for (const pd::Ref<pd::GameObject>& o : std::vector(touchingPegs_))
    if (auto* peg = o ? o->get<PegController>() : nullptr; peg && peg->isHit) peg->Die();
}

double BallController::secondsOnLitPegs() const {
  for (const pd::Ref<pd::GameObject>& o : touchingPegs_)
    if (auto* peg = o ? o->get<PegController>() : nullptr; peg && peg->isHit)
      return engine().time().time() - lastNewTouchAt_;
  return 0;
}

void BallController::HitGround() {
  if (removed_) return;
  if (!hasTouchedSomething) SfxPlayer::PlayIfPresent(sfx::kGroundMiss);
  Pulse(engine(), pd::ImpactStrength::Medium);
  engine().log().info(fmt::format("Ball #{} hit the ground and is destroyed.", gameObject().name()));
  Die();
}

void BallController::HitBouncer(pd::GameObject& bumper, const pd::Collision& c) {
  SfxPlayer::PlayIfPresent(sfx::kBouncer);
  hasTouchedSomething = true;
  auto* bouncer = bumper.get<Bouncer>();
  const float power = bouncer ? bouncer->bouncerReflectionPower : 1.5f;
  if (rb) rb->setVelocity(BounceVelocity(lastVelocity, c.normal, power));
  Pulse(engine(), pd::ImpactStrength::Heavy);
  if (bouncer) bouncer->PlayBounceAnimation();
}

void BallController::onTriggerEnter(pd::GameObject& zone) {
  if (zone.compareTag(tags::kBasket)) EnterBasket(zone);
  if (zone.compareTag(tags::kFinalPrizeBasket)) EnterPrizeBasket(zone);
}

void BallController::EnterBasket(pd::GameObject& zone) {
  // A ball already on its way out (at the ground, say, earlier in this frame) earns nothing.
  if (removed_) return;
  Match* match = Match::current;
  if (match) match->UpdateRemainingBalls(1);
  SfxPlayer::PlayIfPresent(sfx::kBasketCatch);
  if (match) match->DisplayFeedback(feedback::kExtraBall);
  if (auto* pm = OrvelParticleManager::instance)
    pm->CreateParticle(particle::kCatchBurst, zone.position() + pd::Vec2{0, kBasketBurstRise}, 0, false,
                       nullptr, true);
  Pulse(engine(), pd::ImpactStrength::Heavy);
  Die();
}

void BallController::EnterPrizeBasket(pd::GameObject& zone) {
  if (removed_) return;
  auto* basket = zone.parent() ? zone.parent()->get<FinalPrizeBasket>() : nullptr;
  const float prize = basket ? float(basket->basketPrize) : 0.f;
  if (Match::current) Match::current->AddScore(prize);
  SfxPlayer::PlayIfPresent(sfx::kPrizeBasket);
  if (auto* pm = OrvelParticleManager::instance) {
    pm->CreateScoreGfx(prize, gameObject().position() + pd::Vec2{0, kPrizePopupRise}, 0, false);
    const pd::Vec2 at = zone.position() + pd::Vec2{0, kPrizeBurstRise};
    pm->CreateParticle(particle::kPrizeBurst, at, 0, false, nullptr, true);
    pm->CreateParticle(particle::kCatchBurst, at, 0, false, nullptr, true);
  }
  Pulse(engine(), pd::ImpactStrength::Heavy);
  Die();
}

void BallController::CheckProximityForCameraZoom() {
  Match* match = Match::current;
  if (!match || match->GetRemainingMissionPegs() != 1) return;
  // Measure to the last orange peg still unhit: the close-up is there to show that peg.
  pd::GameObject* last = nullptr;
  for (pd::GameObject* o : engine().findAllWithTag(tags::kPeg)) {
    auto* peg = o->get<PegController>();
    if (peg && peg->pegType == PegTypes::Orange && !peg->isHit) {
      last = o;
      break;
    }
  }
  if (!last) return;
  distanceToLastPeg = pd::distance(gameObject().position(), last->position());
  if (canPerformCameraZoom && distanceToLastPeg < minDistanceToTriggerZoom) {
    canPerformCameraZoom = false;
    if (CameraController::instance) CameraController::instance->TriggerZoom();
  }
}

void BallController::Die() {
  if (removed_ || gameObject().pendingRemoval()) return;
  removed_ = true;
  if (CannonController::instance) CannonController::instance->UpdateBallsInScene(-1);
  engine().remove(gameObject());
}

void BallController::DisplayGlowGroup() {
  if (glowGroup) glowGroup->setActive(true);
}

}  // namespace pegdrop
