#pragma once
// The settings panel that the menu and the game scene both show: volumes, the vibration switch,
// and in a match the score so far. The scene adds its own close button to the panel.
#include "audio/settings_panel_controller.h"

namespace pegdrop {

/// A hidden panel named "settingsPanel" under parent (a canvas element), with its controller;
/// withScore adds the match score's line.
SettingsPanelController& buildSettingsPanel(pd::GameObject& parent, bool withScore);

}  // namespace pegdrop
