#pragma once
// The settings panel; its vibration switch (PlayerSettings) is what every pulse consults.
#include "core/player_settings.h"
#include "platform/engine/component.h"

namespace pegdrop {

class SettingsPanelController : public pd::Component, public PlayerSettings {};

}  // namespace pegdrop
