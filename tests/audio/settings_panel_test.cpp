/*
 * Checks that the settings panel and the stored preferences agree: showing the panel fills its
 * sliders and vibration icons from storage, and using a control writes back. The panel starts
 * hidden with one frame already run, so a test can change the preferences first and then call
 * show(), the moment at which they are read. The vibration switch also lives in a static that
 * Pulse() obeys, and it follows the stored key only once a panel is shown.
 */
#include <gtest/gtest.h>

#include "audio/orvel_audio_manager.h"
#include "audio/settings_panel_controller.h"
#include "common/board.h"
#include "core/match_services.h"
#include "platform/ui/widgets.h"
#include "scenes/settings_panel.h"
#include "scenes/ui_kit.h"

using namespace pegdrop;

namespace {

/// A scene with the music manager and a settings panel as the game scene builds it, hidden
/// until a test shows it.
struct SettingsPanel : ::testing::Test {
  pdtest::Board b;
  OrvelAudioManager* music = nullptr;
  SettingsPanelController* panel = nullptr;

  void SetUp() override {
    pd::GameObject& m = b.e.create("music");
    auto& source = m.add<pd::AudioSource>();
    music = &m.add<OrvelAudioManager>();
    music->musicAso = &source;
    music->availableBgms = {pd::makeClip("calm", std::vector<float>(4800, 0.5f))};
    panel = &buildSettingsPanel(pegdrop::kit::canvas(b.e, "ui"), true);
    pdtest::runFrames(b.e, 1);
  }
  void show() { panel->gameObject().setActive(true); }
  // The icon index equals the switch value: 0 is the "off" icon, 1 the "on" icon.
  bool iconShown(int i) const { return panel->availableHapticToggleIcons[i]->gameObject().activeSelf(); }
  int logged(const std::string& line) const { return b.e.log().count(line); }
};

TEST_F(SettingsPanel, FirstRunShowsTheDefaultsAndVibrationOn) {
  EXPECT_EQ(logged("Haptic status: 1"), 0) << "nothing is filled before the panel is shown";
  show();
  EXPECT_FLOAT_EQ(panel->musicSlider->value(), 0.35f);
  EXPECT_FLOAT_EQ(panel->soundSlider->value(), 1.f);
  EXPECT_TRUE(iconShown(1));
  EXPECT_FALSE(iconShown(0));
  EXPECT_EQ(logged("Haptic status: 1"), 1);
  // Moving a slider logs its value and stores it, so this line would appear if filling the panel
  // notified the sliders' listeners.
  EXPECT_EQ(b.e.log().count("Value: 0.35"), 0) << "filling the panel stores nothing";
}

TEST_F(SettingsPanel, VibrationButtonSwitchesOffQuietlyAndOnWithOnePulse) {
  show();
  panel->ClickOnHapticButton();
  EXPECT_EQ(logged("Haptic Button Clicked - Current State: 1"), 1);
  EXPECT_TRUE(iconShown(0));
  EXPECT_FALSE(iconShown(1));
  // The fallback -1 tells a stored 0 from a key that is missing.
  EXPECT_EQ(b.e.prefs().getInt("IsHapticEnabled", -1), 0);
  EXPECT_EQ(b.count("haptic"), 0);

  panel->ClickOnHapticButton();
  EXPECT_EQ(logged("Haptic Button Clicked - Current State: 0"), 1);
  EXPECT_TRUE(iconShown(1));
  EXPECT_EQ(b.e.prefs().getInt("IsHapticEnabled", -1), 1);
  EXPECT_EQ(b.pulses("heavy"), 1);
  EXPECT_EQ(b.count("haptic"), 1);
  // Both presses play sound 1; only the one that switches vibration on adds a pulse.
  EXPECT_EQ(b.sounds(), (std::vector<int>{1, 1}));
}

TEST_F(SettingsPanel, StoredOffStillVibratesUntilAPanelIsShown) {
  b.e.prefs().setInt("IsHapticEnabled", 0);
  Pulse(b.e, pd::ImpactStrength::Medium);
  EXPECT_EQ(b.pulses("medium"), 1);
  show();
  EXPECT_EQ(SettingsPanelController::isHapticFeedbackEnabled, 0);
  EXPECT_EQ(logged("Haptic status: 0"), 1);
  Pulse(b.e, pd::ImpactStrength::Medium);
  Pulse(b.e, pd::ImpactStrength::Heavy);
  // The one record is the pulse sent before the panel was shown; the two after it were dropped.
  EXPECT_EQ(b.count("haptic"), 1);
}

TEST_F(SettingsPanel, MusicFollowsItsSliderAtOnceAndSoundIsOnlyStored) {
  show();
  panel->musicSlider->setValue(0.5f);
  EXPECT_EQ(logged("Value: 0.5"), 1);
  EXPECT_FLOAT_EQ(b.e.prefs().getFloat("MusicVolume"), 0.5f);
  EXPECT_FLOAT_EQ(music->musicAso->volume(), 0.5f);
  panel->soundSlider->setValue(0.25f);
  EXPECT_EQ(logged("Value: 0.25"), 1);
  EXPECT_FLOAT_EQ(b.e.prefs().getFloat("SoundVolume"), 0.25f);
  EXPECT_FLOAT_EQ(music->musicAso->volume(), 0.5f);
}

TEST_F(SettingsPanel, ShowsTheMatchScoreOnlyWhereItHasAScoreLine) {
  GameManager::gameScore = 12345;
  show();
  EXPECT_EQ(panel->currentScoreUI->text(), "12345") << "plain, without separators";

  SettingsPanelController& menu = buildSettingsPanel(pegdrop::kit::canvas(b.e, "menu"), false);
  EXPECT_EQ(menu.currentScoreUI, nullptr);
  menu.gameObject().setActive(true);
  // One line comes from each panel, so the menu panel was filled to the end even without a score
  // line.
  EXPECT_EQ(logged("Haptic status: 1"), 2);
}

TEST_F(SettingsPanel, MissingKeysLeaveTheSlidersAndTurnVibrationOn) {
  // The music manager stored its defaults during SetUp(), so they have to be deleted to get a
  // panel without keys.
  b.e.prefs().deleteAll();
  // A plain setValue() would store "MusicVolume" again and spoil the missing-key case.
  panel->musicSlider->setValueWithoutNotify(0.8f);
  // Starts from 0 so that the 1 below must come from showing the panel.
  SettingsPanelController::isHapticFeedbackEnabled = 0;
  show();
  EXPECT_FLOAT_EQ(panel->musicSlider->value(), 0.8f);
  EXPECT_EQ(SettingsPanelController::isHapticFeedbackEnabled, 1);
}

TEST_F(SettingsPanel, AStoredSwitchOtherThanZeroOrOneIsOnWithAWarning) {
  for (int stored : {7, -1, 2}) {
    b.e.prefs().setInt("IsHapticEnabled", stored);
    show();
    EXPECT_EQ(SettingsPanelController::isHapticFeedbackEnabled, 1) << stored;
    EXPECT_TRUE(iconShown(1)) << stored;
    EXPECT_FALSE(iconShown(0)) << stored;
    EXPECT_EQ(b.e.prefs().getInt("IsHapticEnabled", 0), stored) << "what is stored is left as it is";
    // The panel is filled when it goes from hidden to shown, so it is hidden again for the next
    // value. Three passes therefore give three status lines.
    panel->gameObject().setActive(false);
  }
  EXPECT_EQ(logged("Haptic status: 1"), 3);
  EXPECT_EQ(b.e.log().count("Preferences: \"IsHapticEnabled\" is 7, not 0 or 1; vibration stays on"), 1);
}

}  // namespace
