#pragma once
// The player's switches that the pieces consult, shared by every scene. The settings panel
// derives from this struct and changes them.
namespace pegdrop {

struct PlayerSettings {
  /// 1: vibration on, 0: off. On when the application starts.
  static inline int isHapticFeedbackEnabled = 1;
};

}  // namespace pegdrop
