#pragma once
// The main menu: the play button launches the tournament platform after a short launch
// sequence; the settings and help buttons open their panels; the community button opens the
// community invitation link in the player's browser.
#include "platform/engine/object.h"
#include "platform/engine/single_instance.h"

namespace pegdrop {

class MenuController : public pd::SingleInstance<MenuController> {
 public:
  static constexpr float kLaunchDelay = 1.5f;
  static constexpr float kPanelCloseDelay = 0.5f;

  // --- supplied by the scene -----------------------------------------------------------------
  pd::GameObject* menuButtonsGroup = nullptr;
  pd::GameObject* settingsPanel = nullptr;
  pd::GameObject* helpPanel = nullptr;
  pd::GameObject* loadingGroup = nullptr;
  pd::GameObject* playButton = nullptr;

  void onCreate() override;
  void onStart() override;

  void ClickOnPlayButton();
  void LoadGameScene();
  void DisplaySettingsPanel();
  void CloseSettingsPanel();
  void HideSettingsPanel();
  void DisplayHelpPanel();
  void CloseHelpPanel();
  void HideHelpPanel();
  void ClickOnCommunityButton();
};

}  // namespace pegdrop
