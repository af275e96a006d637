/*
 * Takes one booster button from hidden, through released, to used. The bar shows and hides it with
 * MakeActivated; a click reaches UseThisBooster by its registered name, which asks the bar to
 * apply the booster and marks the button used only if that succeeds. The canvas group carries
 * visibility and touch, while the button's own interactable flag says whether it can still be
 * pressed.
 */
#include "boosters/booster_button_controller.h"

#include "boosters/boosters_controller.h"
#include "core/animation_states.h"
#include "core/match_state.h"
#include "platform/anim/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

#include "platform/engine/named_methods.h"

namespace pegdrop {

// Every method that a button, a delayed call or an animation event calls by name.
const pd::NamedMethod<BoosterButtonController> kNamedMethods[] = {
    PD_METHOD(BoosterButtonController, UseThisBooster),
};

void BoosterButtonController::onCreate() {
  pd::registerMethods(*this, kNamedMethods);
  buttonReference = gameObject().get<pd::Button>();
  cnvGroup = gameObject().get<pd::CanvasGroup>();
  // Init writes to buttonReference, so it has to follow the lookups.
  Init();
}

void BoosterButtonController::Init() {
  isConsumed = false;
  isActivated = false;
  if (buttonReference) buttonReference->interactable = true;
  if (usedMark) usedMark->setActive(false);
}

void BoosterButtonController::MakeActivated(bool state) {
  if (state && isActivated) return;
  if (state) isActivated = true;
  if (!cnvGroup) return;
  cnvGroup->alpha = state ? 1.f : 0.f;
  cnvGroup->interactable = state;
  cnvGroup->blocksRaycasts = state;
}

void BoosterButtonController::UseThisBooster() {
  if (!MatchState::isGameStarted || MatchState::isGameFinished || isConsumed) return;
  BoostersController* bar = BoostersController::instance;
  // A multiball or blast refused for want of a ball returns false, so the button stays usable.
  if (bar && bar->ActivateBoosterIngame(boosterID)) ConsumeBooster();
}

void BoosterButtonController::ConsumeBooster() {
  isConsumed = true;
  if (buttonReference) buttonReference->interactable = false;
  if (boosterIconUI)
    if (auto* iconGroup = boosterIconUI->gameObject().get<pd::CanvasGroup>())
      iconGroup->alpha = kUsedIconAlpha;
  DisplayUsedMark();
}

void BoosterButtonController::DisplayUsedMark() {
  if (!usedMark) return;
  usedMark->setActive(true);
  pd::playState(usedMark, anim::kPopIn);
}

void BoosterButtonController::MakeInteractable(bool state) {
  // isConsumed outranks the bar-wide switch, so turning all boosters back on leaves a used one
  // off.
  if (isConsumed || !buttonReference) return;
  buttonReference->interactable = state;
}

}  // namespace pegdrop
