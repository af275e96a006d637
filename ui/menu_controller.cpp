#include "ui/menu_controller.h"

#include "audio/orvel_audio_manager.h"
#include "audio/sfx_player.h"
#include "core/animation_states.h"
#include "core/sound_numbers.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/named_methods.h"
#include "platform/links/links.h"
#include "platform/tournament/tournament.h"
#include "platform/ui/widgets.h"

namespace pegdrop {

namespace {

void setShown(pd::GameObject* o, bool on) {
  if (o) o->setActive(on);
}

void display(pd::GameObject* panel) {
  setShown(panel, true);
  pd::playState(panel, anim::kPopIn);
}

// Every method that a button or a delayed call calls by name.
const pd::NamedMethod<MenuController> kNamedMethods[] = {
    PD_METHOD(MenuController, ClickOnPlayButton),      PD_METHOD(MenuController, LoadGameScene),
    PD_METHOD(MenuController, DisplaySettingsPanel),   PD_METHOD(MenuController, CloseSettingsPanel),
    PD_METHOD(MenuController, HideSettingsPanel),      PD_METHOD(MenuController, DisplayHelpPanel),
    PD_METHOD(MenuController, CloseHelpPanel),         PD_METHOD(MenuController, HideHelpPanel),
    PD_METHOD(MenuController, ClickOnCommunityButton),
};

}  // namespace

void MenuController::onCreate() {
  SingleInstance::onCreate();
  engine().time().setTargetFrameRate(60);
  setShown(menuButtonsGroup, true);
  setShown(settingsPanel, false);
  setShown(helpPanel, false);
  setShown(loadingGroup, false);
  pd::registerMethods(*this, kNamedMethods);
}

void MenuController::onStart() {
  // The music comes back to the player's volume after the lowering at the end of a match.
  if (OrvelAudioManager::instance) OrvelAudioManager::instance->ResetMusicVolume();
}

void MenuController::ClickOnPlayButton() {
  // The play button works once per visit of the menu.
  if (playButton)
    if (auto* b = playButton->get<pd::Button>()) {
      if (!b->interactable) return;
      b->interactable = false;
    }
  SfxPlayer::PlayIfPresent(sfx::kPlayButton, 1, 1);
  display(loadingGroup);
  pd::playState(menuButtonsGroup, anim::kPopOut);
  invoke(PD_NAME(MenuController, LoadGameScene), kLaunchDelay);
}

void MenuController::LoadGameScene() {
  // On failure the menu stays as it is, launching; a new visit of the menu brings play back.
  if (auto* t = engine().service<pd::Tournament>())
    t->launch();
  else
    engine().log().error("The tournament platform is not available");
}

void MenuController::DisplaySettingsPanel() {
  SfxPlayer::PlayIfPresent(sfx::kClick, 1, 1);
  display(settingsPanel);
}

void MenuController::CloseSettingsPanel() {
  SfxPlayer::PlayIfPresent(sfx::kClose, 1, 1);
  pd::playState(settingsPanel, anim::kPopOut);
  invoke(PD_NAME(MenuController, HideSettingsPanel), kPanelCloseDelay);
}

void MenuController::HideSettingsPanel() {
  setShown(settingsPanel, false);
}

void MenuController::DisplayHelpPanel() {
  SfxPlayer::PlayIfPresent(sfx::kClick, 1, 1);
  display(helpPanel);
}

void MenuController::CloseHelpPanel() {
  SfxPlayer::PlayIfPresent(sfx::kClose, 1, 1);
  pd::playState(helpPanel, anim::kPopOut);
  invoke(PD_NAME(MenuController, HideHelpPanel), kPanelCloseDelay);
}

void MenuController::HideHelpPanel() {
  setShown(helpPanel, false);
}

void MenuController::ClickOnCommunityButton() {
  SfxPlayer::PlayIfPresent(sfx::kClick, 1, 1);
  const bool opened = [&] {
    if (auto* links = engine().service<pd::Links>()) return links->openCommunity();
    engine().log().error("Web links cannot be opened here");
    return false;
  }();
  // The player is told too, not only the log; by colour, so the trace stays the same.
  if (!opened && linkFailedUI) linkFailedUntil_ = engine().time().realtime() + kLinkFailedSeconds;
}

void MenuController::update() {
  if (linkFailedUI) linkFailedUI->color.a = engine().time().realtime() < linkFailedUntil_ ? 1.f : 0.f;
}

}  // namespace pegdrop
