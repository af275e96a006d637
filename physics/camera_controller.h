#pragma once
// The match camera. The board's pieces only ask it for the close-up of the last mission peg.
#include "platform/engine/component.h"

namespace pegdrop {

class CameraController : public pd::Component {
 public:
  static inline CameraController* instance = nullptr;

  void onCreate() override { instance = this; }
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }

  /// Starts the slow-motion close-up on the first ball of the board.
  void TriggerZoom();
};

}  // namespace pegdrop
