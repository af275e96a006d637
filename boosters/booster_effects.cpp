// The five booster effects and their dispatch.
#include <fmt/format.h>

#include "audio/sfx_player.h"
#include "boosters/boosters_controller.h"
#include "core/animation_states.h"
#include "core/feedback_items.h"
#include "core/match.h"
#include "core/match_services.h"
#include "core/sound_numbers.h"
#include "core/tags.h"
#include "physics/basket.h"
#include "physics/cannon_controller.h"
#include "physics/peg_controller.h"
#include "platform/anim/animator.h"
#include "platform/ui/widgets.h"

namespace pegdrop {

namespace {
constexpr int kMultiballCount = 3;

void Feedback(int item) {
  if (Match::current) Match::current->DisplayFeedback(item);
}

bool InPlay(const pd::GameObject* ball) {
  return ball && ball->activeInHierarchy() && !ball->pendingRemoval();
}
}  // namespace

bool BoostersController::ActivateBoosterIngame(BoosterTypes boosterID) {
  engine().log().info(fmt::format("Booster [#{}] is activated ==> {}", int(boosterID), NameOf(boosterID)));
  switch (boosterID) {
    case BoosterTypes::Multiball:
      return Multiball();
    case BoosterTypes::BiggerBucket:
      BiggerBasket();
      return true;
    case BoosterTypes::Blast:
      return Blast();
    case BoosterTypes::Score2X:
      EnableScoreMultiplier();
      return true;
    case BoosterTypes::ExtraTime:
      AddExtraBonusTime();
      return true;
  }
  return true;
}

// The ball the cannon fired last; when it has left the board while others are still in
// play (the balls of a multiball), the one of those that the tag lookup lists first, which is
// the oldest still on the board and the one the camera's close-up would follow too.
pd::GameObject* BoostersController::BallToCentreOn() const {
  CannonController* cannon = CannonController::instance;
  if (cannon && InPlay(cannon->currentBall.get())) return cannon->currentBall.get();
  for (pd::GameObject* ball : engine().findAllWithTag(tags::kBall))
    if (InPlay(ball)) return ball;
  return nullptr;
}

bool BoostersController::RefuseWithoutBall() {
  engine().log().info("There's no ball available in the scene!");
  if (Match::current) Match::current->DisplayDynamicFeedback("Only usable after the ball is shot");
  return false;
}

bool BoostersController::Multiball() {
  CannonController* cannon = CannonController::instance;
  pd::GameObject* from = CannonController::ballsInScene > 0 ? BallToCentreOn() : nullptr;
  if (!cannon || !from) return RefuseWithoutBall();
  Feedback(feedback::kMultiball);
  SfxPlayer::PlayIfPresent(sfx::kMultiball, 1.f, 1.f);
  Pulse(engine(), pd::ImpactStrength::Medium);
  // The extra balls start at the current ball; a ball still in play stands in for one gone.
  cannon->currentBall = from;
  cannon->CreateMultiballs(kMultiballCount);
  return true;
}

void BoostersController::BiggerBasket() {
  SfxPlayer::PlayIfPresent(sfx::kBiggerBasket, 1.f, 1.f);
  Feedback(feedback::kBiggerBasket);
  // The sequence belongs to the basket, so it ends with the basket and not with the bar.
  if (Basket* basket = Basket::instance) basket->startRoutine(basket->RunBasketTimerCo());
  Pulse(engine(), pd::ImpactStrength::Medium);
}

bool BoostersController::Blast() {
  pd::GameObject* centre = CannonController::ballsInScene > 0 ? BallToCentreOn() : nullptr;
  if (!centre) return RefuseWithoutBall();
  SfxPlayer::PlayIfPresent(sfx::kBlast, 1.f, 1.f);
  const pd::Vec2 at = centre->position();
  if (blastGfx) {
    blastGfx->setActive(true);
    blastGfx->setPosition(at);
    pd::playState(blastGfx, anim::kBlastFlash);
  }
  Pulse(engine(), pd::ImpactStrength::Heavy);
  // All pegs in reach are collected first: the hits below may remove or add pegs.
  std::vector<pd::Ref<PegController>> inReach;
  for (pd::GameObject* o : engine().findAllWithTag(tags::kPeg)) {
    auto* peg = o->get<PegController>();
    if (!peg || peg->isHit || peg->isAboutToDestroy) continue;
    if (pd::distance(o->position(), at) <= blastRadius) inReach.emplace_back(peg);
  }
  for (auto& peg : inReach)
    if (PegController* p = peg.get()) p->MarkPegAsHit();
  return true;
}

void BoostersController::EnableScoreMultiplier() {
  Feedback(feedback::kDoubleScore);
  SfxPlayer::PlayIfPresent(sfx::kDoubleScore, 1.f, 1.f);
  if (Match::current) Match::current->SetScoreMultiplier(activeScoreMultiplier);
  startRoutine(RunScoreMultiplierCountdownCo());
  Pulse(engine(), pd::ImpactStrength::Medium);
}

pd::Task BoostersController::RunScoreMultiplierCountdownCo() {
  if (scoreMultiplierGroup) scoreMultiplierGroup->setActive(true);
  // Shared by every running countdown: a second one restarts it and both then add to it.
  countdownProgress = 0;
  do {
    countdownProgress += engine().time().deltaTime() * (1 / scoreMultiplierDuration);
    if (scoreMultiplierBarUI) scoreMultiplierBarUI->fillAmount = 1 - countdownProgress;
    co_await pd::nextFrame();
  } while (countdownProgress < 1);
  if (Match::current) Match::current->ResetScoreMultiplier();
  if (scoreMultiplierGroup) scoreMultiplierGroup->setActive(false);
}

void BoostersController::AddExtraBonusTime() {
  SfxPlayer::PlayIfPresent(sfx::kExtraTime, 1.f, 1.f);
  Feedback(feedback::kExtraTime);
  if (Match::current) Match::current->GrantExtraTime(extraTimeBonus);
  Pulse(engine(), pd::ImpactStrength::Medium);
}

}  // namespace pegdrop
