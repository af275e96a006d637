/*
 * Pages a panel through its slides, one visible at a time. Button clicks and sideways swipes both
 * end in RightLeftNavigation, which moves currentImageIndex and then brings the slide, the buttons
 * and the page text into line with it. Enabling the panel resets that index and the swipe state.
 * Closing runs in two steps, an animation first and a delayed call by name that deactivates the
 * object.
 */
#include "ui/tutorial_controller.h"

#include <fmt/format.h>

#include "audio/sfx_player.h"
#include "core/animation_states.h"
#include "core/sound_numbers.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/named_methods.h"
#include "platform/ui/widgets.h"

namespace pegdrop {

namespace {

// A missing object, or one without a Button, is skipped, so callers need no checks of their own.
void setReacts(pd::GameObject* o, bool on) {
  if (o)
    if (auto* b = o->get<pd::Button>()) b->interactable = on;
}

// Every method that a button or a delayed call calls by name.
const pd::NamedMethod<TutorialController> kNamedMethods[] = {
    PD_METHOD(TutorialController, ClickOnNextButton),
    PD_METHOD(TutorialController, ClickOnPreviousButton),
    PD_METHOD(TutorialController, ClickOnCloseTutorialButton),
    PD_METHOD(TutorialController, ClosePanelDelayed),
    PD_METHOD(TutorialController, DisplayPanel),
};

}  // namespace

void TutorialController::onCreate() {
  pd::registerMethods(*this, kNamedMethods);
}

void TutorialController::onEnable() {
  currentImageIndex = 0;
  mouseClickBeginPosition = 0;
  mouseClickReleasePosition = 0;
  pressSeen_ = false;
  panelAnimation_ = gameObject().get<pd::Animator>();
  if (slideCount() <= 1) {
    if (nextButton) nextButton->setActive(false);
    if (previousButton) previousButton->setActive(false);
  }
  ShowOnly(0);
  UpdatePagination();
  HandleLeftRightButtonStates();
}

// Hides every slide first, so it works whatever was showing before; an index out of range or a
// null entry leaves none visible.
void TutorialController::ShowOnly(int index) {
  for (pd::GameObject* s : availableTutorialSlides)
    if (s) s->setActive(false);
  if (index >= 0 && index < slideCount() && availableTutorialSlides[index])
    availableTutorialSlides[index]->setActive(true);
}

void TutorialController::UpdatePagination() {
  if (paginationUI) paginationUI->setText(fmt::format("{} / {}", currentImageIndex + 1, slideCount()));
}

void TutorialController::HandleLeftRightButtonStates() {
  // With 3 slides, next stops reacting at index 2 and previous at index 0.
  setReacts(nextButton, currentImageIndex + 1 != slideCount());
  setReacts(previousButton, currentImageIndex != 0);
}

void TutorialController::RightLeftNavigation(bool isRight) {
  SfxPlayer::PlayIfPresent(sfx::kClick, 1, 1);
  // The range is checked here too, because a swipe gets here without passing through the buttons.
  // At either end the click still sounds but the index stays.
  if (isRight && currentImageIndex < slideCount() - 1) {
    ShowOnly(++currentImageIndex);
  } else if (!isRight && currentImageIndex > 0) {
    ShowOnly(--currentImageIndex);
  }
  HandleLeftRightButtonStates();
  UpdatePagination();
}

void TutorialController::update() {
  // The primary pointer, as the buttons see it: touch 0 while there is one, else the mouse.
  const pd::Input& in = engine().input();
  bool pressed = false, released = false;
  float x = 0;
  if (in.touchCount() > 0) {
    const pd::Touch& t = in.touch(0);
    pressed = t.phase == pd::TouchPhase::Began;
    released = t.phase == pd::TouchPhase::Ended;
    x = t.position.x;
  } else {
    pressed = in.mouseWentDown();
    released = in.mouseWentUp();
    x = in.mousePosition().x;
  }
  if (pressed) {
    mouseClickBeginPosition = x;
    pressSeen_ = true;
  }
  if (!released || !pressSeen_) return;
  pressSeen_ = false;
  mouseClickReleasePosition = x;
  // Positive when the pointer moved left: a press at 400 released at 280 gives 120 and pages
  // forward, while a release at 320 gives 80 and does nothing.
  const float d = mouseClickBeginPosition - mouseClickReleasePosition;
  if (d >= minDeltaMovementToSlide)
    RightLeftNavigation(true);  // a swipe to the left shows the next slide
  else if (d <= -minDeltaMovementToSlide)
    RightLeftNavigation(false);
}

void TutorialController::ClickOnCloseTutorialButton() {
  ClosePanel();
}

void TutorialController::ClosePanel() {
  SfxPlayer::PlayIfPresent(sfx::kClose, 1, 1);
  if (panelAnimation_) panelAnimation_->play(anim::kPopOut);
  // The object stays active for kCloseDelay seconds so the pop-out can be seen.
  invoke(PD_NAME(TutorialController, ClosePanelDelayed), kCloseDelay);
}

void TutorialController::ClosePanelDelayed() {
  gameObject().setActive(false);
}

void TutorialController::DisplayPanel() {
  if (panelAnimation_) panelAnimation_->play(anim::kPopIn);
}

}  // namespace pegdrop
