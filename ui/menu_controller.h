#pragma once
// The main menu: the play button launches the tournament platform.
#include "platform/engine/object.h"
#include "platform/engine/single_instance.h"

namespace pegdrop {

class MenuController : public pd::SingleInstance<MenuController> {
 public:
  static constexpr float kLaunchDelay = 1.5f;

  pd::GameObject* menuButtonsGroup = nullptr;
  pd::GameObject* settingsPanel = nullptr;
  pd::GameObject* helpPanel = nullptr;
  pd::GameObject* loadingGroup = nullptr;
  pd::GameObject* playButton = nullptr;

  void onCreate() override;
  void onStart() override;

  void ClickOnPlayButton();
  void LoadGameScene();
};

}  // namespace pegdrop
