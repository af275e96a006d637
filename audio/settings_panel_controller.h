#pragma once
// The settings panel, the same in the menu and in a match: music and sound volume, the
// vibration switch (PlayerSettings, which every pulse consults), and the match score when there
// is one. Filled from the store each time the panel is shown; every control writes the store at
// once.
#include <vector>

#include "core/player_settings.h"
#include "platform/engine/single_instance.h"

namespace pd {
class Slider;
class Button;
class Text;
class Image;
}  // namespace pd

namespace pegdrop {

class SettingsPanelController : public pd::SingleInstance<SettingsPanelController>, public PlayerSettings {
 public:
  // --- supplied by the scene -----------------------------------------------------------------
  pd::Slider* musicSlider = nullptr;
  pd::Slider* soundSlider = nullptr;
  pd::Button* hapticFeedbackButton = nullptr;
  /// The match score; absent on the menu's panel.
  pd::Text* currentScoreUI = nullptr;
  /// The vibration button's icons by switch value: 0 off, 1 on.
  std::vector<pd::Image*> availableHapticToggleIcons;

  void onCreate() override;
  void onEnable() override { UpdateSettingsPanel(); }

  /// Loads the stored settings into the controls and the vibration switch.
  void UpdateSettingsPanel();
  /// Stores the music slider's value and applies it to the playing music at once.
  void SetMusicSliderValue();
  /// Stores the sound slider's value; effects read it when they start.
  void SetSoundSliderValue();
  void PlayClickSfx();
  /// Switches vibration; switching it on confirms with one heavy pulse.
  void ClickOnHapticButton();

 private:
  void ShowHapticIcon();
};

}  // namespace pegdrop
