#pragma once
// The match camera's slow-motion close-up: while one orange peg is left, a ball that comes close
// to it slows the game to a tenth, and the camera zooms in on the ball, holds, and zooms back
// out. Progress runs in real time, so the close-up itself is not slowed. It is the only writer
// of the time scale and the physics step during play.
#include "platform/engine/engine.h"
#include "platform/engine/single_instance.h"

namespace pd {
class Camera;
}

namespace pegdrop {

class CameraController : public pd::SingleInstance<CameraController> {
 public:
  /// The physics step outside the close-up; during it the step is the time scale times this.
  static constexpr float kBasePhysicsStep = 0.01f;

  void onStart() override;
  void update() override;
  /// A close-up cut short (the scene left, the camera removed) still gives back normal time.
  void onDisable() override;
  void onDestroy() override;

  /// Starts the close-up on the first ball of the board; ignored while one runs.
  void TriggerZoom();

  bool zooming() const { return isZooming; }
  /// 0 outside the close-up, 1 at full zoom: how far in the camera is.
  float zoomAmount() const;
  pd::GameObject* followed() const { return target.get(); }

 private:
  pd::Task ZoomSequence();
  void Restore();

  pd::Camera* cam = nullptr;
  pd::Ref<pd::GameObject> target;
  float zoomSize = 2;
  float zoomSpeed = 1.5f;
  float followSpeed = 5;
  float slowMoScale = 0.1f;
  float duration = 2;
  float originalSize = 5;
  pd::Vec2 originalPosition;
  bool isZooming = false;
  /// Where the followed ball was last seen, so a ball removed mid-zoom is still aimed at.
  pd::Vec2 lastTargetPosition;
};

}  // namespace pegdrop
