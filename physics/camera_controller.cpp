/*
 * Runs the close-up as one routine in three stages: zoom in on a ball, hold, zoom out. It slows
 * the engine's clock and physics step while its own progress counts real time. Each way out,
 * whether the routine finishes or the camera is disabled or destroyed mid-zoom, goes through the
 * same restore, which depends on the size and position saved at start.
 */
#include "physics/camera_controller.h"

#include <algorithm>

#include "core/tags.h"
#include "platform/render/camera.h"

namespace pegdrop {

namespace {
constexpr const char* kZoomKey = "C";
}

void CameraController::onStart() {
  cam = gameObject().get<pd::Camera>();
  if (!cam) cam = pd::Camera::main(engine());
  if (cam) originalSize = cam->orthographicSize;
  originalPosition = gameObject().position();
}

void CameraController::update() {
  if (engine().input().editor() && engine().input().keyWentDown(kZoomKey)) TriggerZoom();
}

// The time scale belongs to the engine and would stay slow after the routine stops. Restore clears
// isZooming, so a destroy that follows does not repeat it.
void CameraController::onDisable() {
  if (isZooming) Restore();
}

void CameraController::onDestroy() {
  if (isZooming) Restore();
  SingleInstance::onDestroy();
}

// With sizes 5 and 2, a current size of 3.5 gives 0.5. Equal sizes return 0 early to avoid
// dividing by zero.
float CameraController::zoomAmount() const {
  if (!cam || zoomSize == originalSize) return 0;
  return std::clamp((originalSize - cam->orthographicSize) / (originalSize - zoomSize), 0.f, 1.f);
}

void CameraController::TriggerZoom() {
  const auto balls = engine().findAllWithTag(tags::kBall);
  if (balls.empty()) {
    engine().log().info("There's no ball in scene");
    return;
  }
  if (isZooming) return;
  target = balls.front();
  lastTargetPosition = balls.front()->position();
  startRoutine(ZoomSequence());
}

pd::Task CameraController::ZoomSequence() {
  pd::Time& time = engine().time();
  isZooming = true;
  time.setTimeScale(slowMoScale);
  // Read after the scale is set: 0.1 times 0.01 gives a step of 0.001, which keeps the number of
  // steps per real second unchanged.
  time.setPhysicsStep(time.timeScale() * kBasePhysicsStep);

  float t = 0;
  do {
    const float dt = time.realDeltaTime();
    t += dt * zoomSpeed;
    if (cam) cam->orthographicSize = originalSize + std::clamp(t, 0.f, 1.f) * (zoomSize - originalSize);
    if (pd::GameObject* ball = target.get()) lastTargetPosition = ball->position();
    // The share is capped at 1 so that a frame longer than 0.2 s lands on the ball instead of
    // overshooting it.
    const float f = std::clamp(dt * followSpeed, 0.f, 1.f);
    const pd::Vec2 at = gameObject().position();
    gameObject().setPosition(at + (lastTargetPosition - at) * f);
    co_await pd::nextFrame();
  } while (t < 1);

  // The hold, cut short once its ball is gone: a slow close-up of an empty board says nothing.
  const double holdEnds = time.realtime() + duration;
  while (time.realtime() < holdEnds - 1e-9 && target.get()) co_await pd::nextFrame();

  t = 0;
  do {
    const float dt = time.realDeltaTime();
    t += dt * zoomSpeed;
    if (cam) cam->orthographicSize = zoomSize + std::clamp(t, 0.f, 1.f) * (originalSize - zoomSize);
    const float f = std::clamp(dt * followSpeed, 0.f, 1.f);
    const pd::Vec2 at = gameObject().position();
    gameObject().setPosition(at + (originalPosition - at) * f);
    co_await pd::nextFrame();
  } while (t < 1);

  Restore();
}

void CameraController::Restore() {
  gameObject().setPosition(originalPosition);
  if (cam) cam->orthographicSize = originalSize;
  engine().time().setTimeScale(1);
  engine().time().setPhysicsStep(kBasePhysicsStep);
  isZooming = false;
}

}  // namespace pegdrop
