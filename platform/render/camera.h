#pragma once
// The orthographic camera: it shows 2 x orthographicSize world units of height around its
// object's position, stretched over the screen's height.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace pd {

class Camera : public Component {
 public:
  /// Half the visible height, in world units.
  float orthographicSize = 5;
  /// When above 0, the width-to-height shape of a frame that always shows whole: on a screen
  /// narrower than the frame, the view grows taller instead of cutting the frame's sides.
  float frameAspect = 0;
  /// The backdrop behind the world: a vertical gradient, optionally with a soft vignette.
  Color backgroundTop = Color::hex(0x1b2a6b);
  Color backgroundBottom = Color::hex(0x0b1030);
  bool vignette = true;

  /// The first active, enabled camera in creation order, or null.
  static Camera* main(const Engine& engine);

  /// Screen pixels per world unit at the current size.
  float pixelsPerUnit() const;
  /// A world point in screen pixels (origin top left, y down).
  Vec2 worldToScreen(Vec2 world) const;
  /// A screen pixel as a world point.
  Vec2 screenToWorld(Vec2 screen) const;
  /// The visible world height and width.
  Vec2 viewSize() const;

  void onCreate() override;
  void onDestroy() override;
};

}  // namespace pd
