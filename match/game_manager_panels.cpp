// The settings, help and quit panels of the match screen, and its messages (shown by the
// match's FeedbackController). None of the panels pauses the match. A confirmed quit ends the
// match through the clock, as if it had run out: the time-up, its message and sound, then the
// usual end; the score reached so far is submitted by the tally.
#include "audio/sfx_player.h"
#include "core/animation_states.h"
#include "core/sound_numbers.h"
#include "match/feedback_controller.h"
#include "match/game_manager.h"
#include "platform/anim/animator.h"
#include "platform/engine/named_methods.h"
#include "ui/tutorial_controller.h"

namespace pegdrop {

namespace {
constexpr float kPanelClosing = 0.5f;
/// Below one second: the clock's next frame performs the time-up.
constexpr float kQuitClock = 0.1f;

void Open(pd::GameObject* panel) {
  if (!panel) return;
  panel->setActive(true);
  pd::playState(panel, anim::kPopIn);
}
}  // namespace

// Each opening cancels the panel's pending close: reopened while it pops out, it would
// otherwise vanish half a second later.
void GameManager::ClickOnSettingsButton() {
  SfxPlayer::PlayIfPresent(sfx::kClick, 1.f, 1.f);
  cancelInvoke(PD_NAME(GameManager, CloseSettingsPanel));
  Open(settingsPanel);
}

void GameManager::ClickOnCloseSettingsPanel() {
  SfxPlayer::PlayIfPresent(sfx::kClose, 1.f, 1.f);
  pd::playState(settingsPanel, anim::kPopOut);
  invoke(PD_NAME(GameManager, CloseSettingsPanel), kPanelClosing);
}

void GameManager::CloseSettingsPanel() {
  if (settingsPanel) settingsPanel->setActive(false);
}

void GameManager::DisplayHelpPanel() {
  // The help slides close themselves.
  if (auto* slides = helpPanel ? helpPanel->get<TutorialController>() : nullptr)
    slides->cancelInvoke(PD_NAME(TutorialController, ClosePanelDelayed));
  Open(helpPanel);
}

void GameManager::ClickOnQuitButton() {
  SfxPlayer::PlayIfPresent(sfx::kClick, 1.f, 1.f);
  cancelInvoke(PD_NAME(GameManager, CloseQuitPanel));
  Open(QuitPanel);
}

void GameManager::ClickOnConfirmQuitButton() {
  SfxPlayer::PlayIfPresent(sfx::kClick, 1.f, 1.f);
  CloseQuitPanel();
  CloseSettingsPanel();
  // A finished match keeps the time it ended with: that time is scored.
  if (isGameFinished) return;
  ending_.QuitConfirmed();
  canDisplayTimerAlert = false;
  remainingTime = kQuitClock;
}

void GameManager::ClickOnCancelQuitButton() {
  SfxPlayer::PlayIfPresent(sfx::kClose, 1.f, 1.f);
  pd::playState(QuitPanel, anim::kPopOut);
  invoke(PD_NAME(GameManager, CloseQuitPanel), kPanelClosing);
}

void GameManager::CloseQuitPanel() {
  if (QuitPanel) QuitPanel->setActive(false);
}

// --- messages --------------------------------------------------------------------------------

void GameManager::DisplayFeedback(int feedbackID) {
  if (feedback) feedback->DisplayFeedback(feedbackID);
}

void GameManager::DisplayDynamicFeedback(const std::string& _text) {
  if (feedback) feedback->DisplayDynamicFeedback(_text);
}

}  // namespace pegdrop
