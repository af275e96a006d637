#pragma once
// The match camera. The board's pieces only ask it for the close-up of the last mission peg.
#include "platform/engine/single_instance.h"

namespace pegdrop {

class CameraController : public pd::SingleInstance<CameraController> {
 public:
  /// Starts the slow-motion close-up on the first ball of the board.
  void TriggerZoom();
};

}  // namespace pegdrop
