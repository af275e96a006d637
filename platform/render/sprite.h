#pragma once
// Sprites drawn from shapes made in code: no art files. A shape is drawn white (or in greys for
// its finish) and tinted by the colour, so one shape serves every colour. (SpriteShape, beside
// the physics Shape.)
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"

namespace pd {

enum class SpriteShape {
  Rect,         // a plain filled rectangle
  Circle,       // a disc filling the box (an ellipse when the box is not square)
  Ring,         // a disc with a hole; line width is `thickness`
  Capsule,      // a pill along the longer side of the box
  Brick,        // a rectangle with small rounded corners and a bevel
  RoundedRect,  // corners of radius `corner`
  Frame,        // the outline of a RoundedRect; line width is `thickness`
  Triangle,     // pointing up (+y)
  Star,         // five points, one up
  Glow,         // a soft round falloff; pair it with BlendMode::Add
};

enum class Finish {
  Flat,    // one colour
  Shaded,  // lit from the top left, like a sphere or a bevel
  Grain,   // wood grain lines
  Rivet,   // a rivet in the middle and a rim
};

enum class BlendMode { Alpha, Add };

struct Sprite {
  SpriteShape shape = SpriteShape::Rect;
  Finish finish = Finish::Flat;
  /// Ring and Frame line width, as a share of the smaller half-size of the box (0..1).
  float thickness = 0.25f;
  /// RoundedRect, Frame and Brick corner radius, as a share of the smaller half-size (0..1).
  float corner = 0.35f;
  constexpr bool operator==(const Sprite&) const = default;
};

/// Draws a sprite in the world at its object's position, rotation and scale.
/// Visible while the component is enabled and its object active.
class SpriteRenderer : public Component {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(Sprite s, Vec2 sz = {1, 1}, Color c = {}) : sprite(s), size(sz), color(c) {}

  Sprite sprite;
  /// Size in world units before the object's scale.
  Vec2 size{1, 1};
  Color color;
  /// Multiplies the colour's alpha (animations and fades use this).
  float alpha = 1;
  /// Higher orders are drawn later, over lower ones; equal orders keep creation order.
  int sortOrder = 0;
  BlendMode blend = BlendMode::Alpha;

  void onCreate() override;
  void onDestroy() override;
};

}  // namespace pd
