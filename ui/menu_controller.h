#pragma once
// The main menu: the play button launches the tournament platform.
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace pegdrop {

class MenuController : public pd::Component {
 public:
  static inline MenuController* instance = nullptr;
  static constexpr float kLaunchDelay = 1.5f;

  pd::GameObject* menuButtonsGroup = nullptr;
  pd::GameObject* settingsPanel = nullptr;
  pd::GameObject* helpPanel = nullptr;
  pd::GameObject* loadingGroup = nullptr;
  pd::GameObject* playButton = nullptr;

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

  void ClickOnPlayButton();
  void LoadGameScene();
};

}  // namespace pegdrop
