/*
 * Looks the Screen service up on each call, so a changed size shows at once.
 */
#include "platform/render/screen.h"

#include "platform/engine/engine.h"

namespace pd {

Vec2 screenSize(const Engine& engine) {
  if (const Screen* s = engine.service<Screen>()) return {float(s->width), float(s->height)};
  return {540, 960};
}

}  // namespace pd
