/*
 * Converts between world units and screen pixels, and registers cameras and sprite renderers from
 * onCreate to onDestroy. pixelsPerUnit computes one scale for both axes. viewSize and the two
 * point conversions all use it, so they agree with each other.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"

namespace pd {

void Camera::onCreate() {
  registerComponent(this);
}
void Camera::onDestroy() {
  unregisterComponent(this);
}

Camera* Camera::main(const Engine& engine) {
  for (Camera* c : componentList<Camera>(engine))
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

float Camera::pixelsPerUnit() const {
  // The floor keeps a zero or negative size from reaching the divisions below.
  const float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
  const Vec2 screen = screenSize(engine());
  const float byHeight = screen.y / (2 * size);
  if (frameAspect <= 0) return byHeight;
  // At size 5 on 540 x 960, the height gives 96; a frameAspect of 0.75 gives 540 / 7.5 = 72, and
  // the smaller scale wins.
  return std::min(byHeight, screen.x / (2 * size * frameAspect));
}

Vec2 Camera::viewSize() const {
  return screenSize(engine()) / pixelsPerUnit();
}

Vec2 Camera::worldToScreen(Vec2 world) const {
  Vec2 s = screenSize(engine());
  Vec2 d = (world - gameObject().position()) * pixelsPerUnit();
  return {s.x * 0.5f + d.x, s.y * 0.5f - d.y};
}

Vec2 Camera::screenToWorld(Vec2 screen) const {
  Vec2 s = screenSize(engine());
  float ppu = pixelsPerUnit();
  return gameObject().position() + Vec2{(screen.x - s.x * 0.5f) / ppu, (s.y * 0.5f - screen.y) / ppu};
}

void SpriteRenderer::onCreate() {
  registerComponent(this);
}
void SpriteRenderer::onDestroy() {
  unregisterComponent(this);
}

}  // namespace pd
