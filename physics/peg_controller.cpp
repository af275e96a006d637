/*
 * Carries a peg from its first touch to its removal. A hit on an ordinary peg lights it, reports
 * it to the match, schedules its death and then adds the score, while a solid peg only sounds and
 * flashes. The isHit flag keeps the scoring to one time per peg, and the delayed death is called
 * by name, so the method table must be registered at creation first.
 */
#include "physics/peg_controller.h"

#include <algorithm>

#include "audio/sfx_player.h"
#include "core/animation_states.h"
#include "core/booster_bar.h"
#include "core/match.h"
#include "core/match_services.h"
#include "core/particle_numbers.h"
#include "core/sound_numbers.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/particles/particle_system.h"
#include "ui/orvel_particle_manager.h"

#include "platform/engine/named_methods.h"

namespace pegdrop {

int PegController::HitSoundFor(PegTypes t, int chainCount) {
  switch (t) {
    case PegTypes::Normal:
      // The chain count picks one of a run of consecutive sounds; the clamp holds long chains on
      // the last one.
      return sfx::kNormalPegChain + std::clamp(chainCount, 0, sfx::kNormalChainSteps);
    case PegTypes::Orange:
      return sfx::kOrangePegHit;
    case PegTypes::BonusBooster:
      return sfx::kBonusPegHit;
    case PegTypes::Special:
      return sfx::kSpecialPegHit;
    case PegTypes::SolidWood:
      return sfx::kWoodPegHit;
    case PegTypes::SolidIron:
      return sfx::kIronPegHit;
  }
  return -1;
}

namespace {
constexpr float kFlashSeconds = 0.12f;
}

// Every method that a button, a delayed call or an animation event calls by name.
const pd::NamedMethod<PegController> kNamedMethods[] = {
    PD_METHOD(PegController, Die),
};

void PegController::onCreate() {
  pd::registerMethods(*this, kNamedMethods);
  if (!myShape) myShape = gameObject().get<pd::SpriteRenderer>();
  Show(normalImage);
  if (hitGlow) hitGlow->setEnabled(false);
  myAnimator = gameObject().get<pd::Animator>();
  playedHitSfx = false;
}

void PegController::Show(const PegLook& look) {
  if (!myShape) return;
  myShape->sprite = look.sprite;
  myShape->color = look.color;
}

pd::Task PegController::FlashCo() {
  Show(hitImage);
  co_await pd::waitSeconds(kFlashSeconds);
  Show(normalImage);
}

void PegController::PlayHitSound() {
  if (playedHitSfx) return;
  float volume = 1.f;
  int chain = 0;
  // Solid pegs leave playedHitSfx unset, so they sound on every hit, while other pegs sound once.
  if (!IsSolid(pegType)) {
    playedHitSfx = true;
    if (pegType == PegTypes::Normal) {
      if (Match::current) chain = int(Match::current->touchedPegsBySingleBall.size());
      volume = kNormalVolume;
    }
  }
  SfxPlayer::PlayIfPresent(HitSoundFor(pegType, chain), 1.f, volume);
}

// The sound comes first because a Normal peg's pitch step is read from the touched list before
// this peg is handed to it.
void PegController::MarkPegAsHit() {
  PlayHitSound();
  if (IsSolid(pegType)) {
    Pulse(engine(), pd::ImpactStrength::Light);
    // A flash still running would put the normal look back too early: after hits at 0 and 0.10 s,
    // the first would end the second's flash at 0.12 s, only 0.02 s in.
    if (flash_) stopRoutine(flash_);
    flash_ = startRoutine(FlashCo());
    return;
  }
  // Later touches of a lit peg stop here, so it neither scores again nor schedules another death.
  if (isHit) return;
  isHit = true;
  Match* match = Match::current;
  if (pegType == PegTypes::Orange) {
    if (match) match->RegisterDestroyedMissionPeg(1);
    Pulse(engine(), pd::ImpactStrength::Medium);
  }
  if (pegType == PegTypes::Normal) Pulse(engine(), pd::ImpactStrength::Medium);
  if (match) match->UpdateArrayOfTouchedPegs(this);
  Show(hitImage);
  if (hitGlow) hitGlow->setEnabled(true);
  invoke(PD_NAME(PegController, Die), destroyDelay);
  // Without a match the peg still lights and dies; only the scoring below is left out.
  if (!match) return;

  // The hit score is what the popup shows and what is added for each kind; the kind score is used
  // only as the extra bonus of BonusBooster and Special pegs.
  const int kindScore = match->GetPegScoreByType(int(pegType));
  const float hitScore = match->GetHitScore(int(pegType));
  if (OrvelParticleManager::instance)
    OrvelParticleManager::instance->CreateScoreGfx(
        hitScore, gameObject().position() + pd::Vec2{0, -kPopupDrop}, 0, false);
  match->AddScore(hitScore);
  match->UpdateTotalDestroyedPegs(1);
  if (pegType == PegTypes::BonusBooster) {
    if (BoosterBar::current) BoosterBar::current->ReleaseNewBooster();
    match->AddBonusScore(float(kindScore));
    Pulse(engine(), pd::ImpactStrength::Medium);
  }
  if (pegType == PegTypes::Special) {
    match->AddBonusScore(float(kindScore));
    Pulse(engine(), pd::ImpactStrength::Heavy);
  }
}

void PegController::DieDelayed(float delay) {
  invoke(PD_NAME(PegController, Die), delay);
}

// A direct call and the delayed one can both arrive, so a peg already leaving is skipped and its
// sparks and sound are not repeated.
void PegController::Die() {
  if (gameObject().pendingRemoval()) return;
  if (OrvelParticleManager::instance) {
    pd::GameObject* burst = OrvelParticleManager::instance->CreateParticle(
        particle::kPegSparks, gameObject().position(), 0, false, nullptr, false);
    // The sparks take the colour of the peg that burst.
    if (burst)
      for (auto* ps : burst->getAllInChildren<pd::ParticleSystem>())
        ps->startColor = ps->startColor2 = normalImage.color;
  }
  SfxPlayer::PlayIfPresent(sfx::kPegRemoved, 1.f, kRemovalVolume);
  engine().remove(gameObject());
}

void PegController::RunIntroAnimation(float delay) {
  startRoutine(RunIntroAnimationDelayedCo(delay));
}

// The wait lets a caller stagger the pegs by giving each a different delay; a peg without an
// animator just waits and ends.
pd::Task PegController::RunIntroAnimationDelayedCo(float delay) {
  co_await pd::waitSeconds(delay);
  if (myAnimator) myAnimator->play(anim::kIntroDisplay);
}

}  // namespace pegdrop
