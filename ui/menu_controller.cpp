#include "ui/menu_controller.h"

#include "audio/orvel_audio_manager.h"
#include "audio/sfx_player.h"
#include "core/sound_numbers.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/tournament/tournament.h"
#include "platform/ui/widgets.h"

namespace pegdrop {

namespace {
void setShown(pd::GameObject* o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void MenuController::onCreate() {
  SingleInstance::onCreate();
  engine().time().setTargetFrameRate(60);
  setShown(menuButtonsGroup, true);
  setShown(settingsPanel, false);
  setShown(helpPanel, false);
  setShown(loadingGroup, false);
  method("ClickOnPlayButton", [this] { ClickOnPlayButton(); });
  method("LoadGameScene", [this] { LoadGameScene(); });
}

void MenuController::onStart() {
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
  setShown(loadingGroup, true);
  pd::playState(loadingGroup, "PopIn");
  pd::playState(menuButtonsGroup, "PopOut");
  invoke("LoadGameScene", kLaunchDelay);
}

void MenuController::LoadGameScene() {
  if (auto* t = engine().service<pd::Tournament>())
    t->launch();
  else
    engine().log().error("The tournament platform is not available");
}

}  // namespace pegdrop
