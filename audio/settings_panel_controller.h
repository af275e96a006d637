#pragma once
// The settings panel's vibration switch, which every pulse of the game consults.
#include "platform/engine/component.h"

namespace pegdrop {

class SettingsPanelController : public pd::Component {
 public:
  /// 1: vibration on, 0: off. On when the application starts; shared by every scene.
  static inline int isHapticFeedbackEnabled = 1;
};

}  // namespace pegdrop
