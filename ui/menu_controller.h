#pragma once
// The main menu: the play button launches the tournament platform after a short launch
// sequence; the settings and help buttons open their panels; the community button opens the
// community invitation link in the player's browser.
#include "platform/engine/object.h"
#include "platform/engine/single_instance.h"

namespace pd {
class Text;
}

namespace pegdrop {

class MenuController : public pd::SingleInstance<MenuController> {
 public:
  static constexpr float kLaunchDelay = 1.5f;
  static constexpr float kPanelCloseDelay = 0.5f;
  static constexpr double kLinkFailedSeconds = 3;

  // --- supplied by the scene -----------------------------------------------------------------
  pd::GameObject* menuButtonsGroup = nullptr;
  pd::GameObject* settingsPanel = nullptr;
  pd::GameObject* helpPanel = nullptr;
  pd::GameObject* loadingGroup = nullptr;
  pd::GameObject* playButton = nullptr;
  /// Says that the community link could not be opened; shown for a few seconds after a failure.
  pd::Text* linkFailedUI = nullptr;

  void onCreate() override;
  void onStart() override;
  void update() override;

  void ClickOnPlayButton();
  void LoadGameScene();
  void DisplaySettingsPanel();
  void CloseSettingsPanel();
  void HideSettingsPanel();
  void DisplayHelpPanel();
  void CloseHelpPanel();
  void HideHelpPanel();
  void ClickOnCommunityButton();

 private:
  double linkFailedUntil_ = -1;  // real time
};

}  // namespace pegdrop
