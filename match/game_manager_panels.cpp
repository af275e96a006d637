// The match's panels (settings, help, quit) and its messages. Opening a panel does not pause
// the match.
#include "audio/sfx_player.h"
#include "core/sound_numbers.h"
#include "match/feedback_controller.h"
#include "match/game_manager.h"
#include "platform/anim/animator.h"
#include "platform/engine/named_methods.h"

namespace pegdrop {

namespace {
constexpr float kQuitClock = 0.1f;

void open(pd::GameObject* panel) {
  if (!panel) return;
  panel->setActive(true);
  pd::playState(panel, "PopIn");
}
void hide(pd::GameObject* panel) {
  if (panel) panel->setActive(false);
}
}  // namespace

void GameManager::DisplayFeedback(int feedbackID) {
  if (feedback) feedback->DisplayFeedback(feedbackID);
}

void GameManager::DisplayDynamicFeedback(const std::string& _text) {
  if (feedback) feedback->DisplayDynamicFeedback(_text);
}

void GameManager::ClickOnSettingsButton() {
  SfxPlayer::PlayIfPresent(sfx::kClick, 1.f, 1.f);
  open(settingsPanel);
}

void GameManager::ClickOnCloseSettingsPanel() {
  SfxPlayer::PlayIfPresent(sfx::kClose, 1.f, 1.f);
  pd::playState(settingsPanel, "PopOut");
  invoke(PD_NAME(GameManager, CloseSettingsPanel), kPanelClosing);
}

void GameManager::CloseSettingsPanel() {
  hide(settingsPanel);
}

void GameManager::DisplayHelpPanel() {
  // The help slides close themselves.
  open(helpPanel);
}

void GameManager::ClickOnQuitButton() {
  SfxPlayer::PlayIfPresent(sfx::kClick, 1.f, 1.f);
  open(QuitPanel);
}

void GameManager::ClickOnConfirmQuitButton() {
  SfxPlayer::PlayIfPresent(sfx::kClick, 1.f, 1.f);
  CloseQuitPanel();
  CloseSettingsPanel();
  // The clock's next frame finds under a second left and ends the match as time up; the
  // low-time alert must not fire on the way down.
  canDisplayTimerAlert = false;
  remainingTime = kQuitClock;
}

void GameManager::ClickOnCancelQuitButton() {
  SfxPlayer::PlayIfPresent(sfx::kClose, 1.f, 1.f);
  pd::playState(QuitPanel, "PopOut");
  invoke(PD_NAME(GameManager, CloseQuitPanel), kPanelClosing);
}

void GameManager::CloseQuitPanel() {
  hide(QuitPanel);
}

}  // namespace pegdrop
