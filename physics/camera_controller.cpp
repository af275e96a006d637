#include "physics/camera_controller.h"

#include "platform/engine/engine.h"

namespace pegdrop {

void CameraController::TriggerZoom() {
  if (engine().findAllWithTag("Ball").empty()) {
    engine().log().info("There's no ball in scene");
    return;
  }
  // The close-up itself comes with the camera's own work.
}

}  // namespace pegdrop
