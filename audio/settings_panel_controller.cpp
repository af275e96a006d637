/*
 * Links the settings panel's controls to the preferences store. UpdateSettingsPanel copies the
 * stored values into the widgets, and the handlers write each change straight back, so there is no
 * separate save step. The haptic switch also lives in isHapticFeedbackEnabled, which both the
 * icons and the next click go by.
 */
#include "audio/settings_panel_controller.h"

#include <fmt/format.h>

#include <string>

#include "audio/orvel_audio_manager.h"
#include "audio/pref_keys.h"
#include "audio/sfx_player.h"
#include "core/match_state.h"
#include "core/sound_numbers.h"
#include "platform/engine/engine.h"
#include "platform/haptics/haptics.h"
#include "platform/ui/widgets.h"

#include "platform/engine/named_methods.h"

namespace pegdrop {

// Every method that a button, a delayed call or an animation event calls by name.
const pd::NamedMethod<SettingsPanelController> kNamedMethods[] = {
    PD_METHOD(SettingsPanelController, SetMusicSliderValue),
    PD_METHOD(SettingsPanelController, SetSoundSliderValue),
    PD_METHOD(SettingsPanelController, PlayClickSfx),
    PD_METHOD(SettingsPanelController, ClickOnHapticButton),
};

void SettingsPanelController::onCreate() {
  SingleInstance::onCreate();
  pd::registerMethods(*this, kNamedMethods);
}

void SettingsPanelController::UpdateSettingsPanel() {
  const pd::Prefs& prefs = engine().prefs();
  // Filling the panel is not the player moving a slider: nothing is stored or logged.
  if (musicSlider && prefs.hasKey(prefkeys::kMusicVolume))
    musicSlider->setValueWithoutNotify(prefs.getFloat(prefkeys::kMusicVolume));
  // Without a stored value the slider keeps the position it has.
  if (soundSlider && prefs.hasKey(prefkeys::kSoundVolume))
    soundSlider->setValueWithoutNotify(prefs.getFloat(prefkeys::kSoundVolume));
  isHapticFeedbackEnabled = prefs.getInt(prefkeys::kHapticEnabled, 1);
  // A hand-edited store can hold anything; the switch and its icons know only 0 and 1.
  if (isHapticFeedbackEnabled != 0 && isHapticFeedbackEnabled != 1) {
    // Warns before the value is replaced, so the log shows what was stored. A stored 2, for
    // example, is treated as 1 here, but the store keeps the 2 until the haptic button is clicked.
    engine().log().warning(fmt::format("Preferences: \"{}\" is {}, not 0 or 1; vibration stays on",
                                       prefkeys::kHapticEnabled, isHapticFeedbackEnabled));
    isHapticFeedbackEnabled = 1;
  }
  ShowHapticIcon();
  engine().log().info(fmt::format("Haptic status: {}", isHapticFeedbackEnabled));
  // The cast makes the score print as a whole number, with no decimal places.
  if (currentScoreUI) currentScoreUI->setText(std::to_string((long long)MatchState::gameScore));
}

void SettingsPanelController::SetMusicSliderValue() {
  if (!musicSlider) return;
  const float v = musicSlider->value();
  engine().log().info(fmt::format("Value: {}", v));
  engine().prefs().setFloat(prefkeys::kMusicVolume, v);
  // The new volume is heard at once when a music manager exists; without one it is only stored,
  // and PlayMusic picks it up later.
  if (OrvelAudioManager::instance) OrvelAudioManager::instance->UpdateMusicVolume(v);
}

void SettingsPanelController::SetSoundSliderValue() {
  if (!soundSlider) return;
  const float v = soundSlider->value();
  engine().log().info(fmt::format("Value: {}", v));
  // Only the store is written here; no audio source is touched.
  engine().prefs().setFloat(prefkeys::kSoundVolume, v);
}

void SettingsPanelController::PlayClickSfx() {
  SfxPlayer::PlayIfPresent(sfx::kClick, 1.f, 1.f);
}

void SettingsPanelController::ClickOnHapticButton() {
  SfxPlayer::PlayIfPresent(sfx::kClick, 1.f, 1.f);
  engine().log().info(fmt::format("Haptic Button Clicked - Current State: {}", isHapticFeedbackEnabled));
  // Flips the field without reading the store again, so UpdateSettingsPanel should have loaded it
  // first. The log line above shows the state being left.
  if (isHapticFeedbackEnabled != 0) {
    isHapticFeedbackEnabled = 0;
  } else {
    isHapticFeedbackEnabled = 1;
    // The one pulse that does not ask the switch: it confirms that vibration is on.
    if (auto* h = engine().service<pd::Haptics>()) h->heavy();
  }
  // Runs after the flip, since the icons are chosen from the new value.
  ShowHapticIcon();
  engine().prefs().setInt(prefkeys::kHapticEnabled, isHapticFeedbackEnabled);
}

void SettingsPanelController::ShowHapticIcon() {
  // An icon's index is the state it stands for: entry 0 shows when vibration is off, entry 1 when
  // it is on. Further entries are hidden and null ones skipped.
  for (size_t i = 0; i < availableHapticToggleIcons.size(); ++i)
    if (pd::Image* icon = availableHapticToggleIcons[i])
      icon->gameObject().setActive(int(i) == isHapticFeedbackEnabled);
}

}  // namespace pegdrop
