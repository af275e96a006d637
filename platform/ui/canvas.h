#pragma once
// The screen-space interface: a Canvas at the root of a tree of elements, laid out in canvas
// units scaled from one reference resolution. Every element is placed by its RectTransform
// (anchors, pivot, size) with its object's local position as the offset from its anchors and
// its local scale applied about its pivot. Canvas units have y up; screen pixels have y down.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace pd {

class GameObject;

inline constexpr Vec2 kReferenceResolution{540, 960};

/// A rectangle in screen pixels: min is the top-left corner.
struct Rect {
  Vec2 min, max;
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class Canvas : public Component {
 public:
  /// The size the layout is made for; it is scaled to fit the screen, keeping its shape.
  Vec2 referenceResolution = kReferenceResolution;
  /// Canvases with a higher order are drawn over (and hit before) lower ones.
  int sortOrder = 0;
  /// Lays the canvas out in its reference rectangle, scaled to fit and centred on the screen (a
  /// letterboxed frame), instead of over the whole screen.
  bool letterbox = false;

  /// Screen pixels per canvas unit.
  float scaleFactor() const;
  /// The canvas's own size in canvas units: the reference rectangle when letterboxed, else the
  /// screen divided by the scale.
  Vec2 size() const;

  void onCreate() override;
  void onDestroy() override;
};

class RectTransform : public Component {
 public:
  /// Anchors as shares of the parent's rectangle (0,0 bottom left .. 1,1 top right).
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  /// The point of this rectangle that sits at the anchor plus the local position (0..1).
  Vec2 pivot{0.5f, 0.5f};
  /// Size in canvas units, added to the anchors' span.
  Vec2 size{100, 100};

  RectTransform() = default;
  explicit RectTransform(Vec2 sz) : size(sz) {}
  /// Anchors both corners at one point of the parent (0..1) and sets the size.
  RectTransform& anchorAt(Vec2 a, Vec2 sz) {
    anchorMin = anchorMax = a;
    size = sz;
    return *this;
  }
  /// Fills the parent, inset by margin canvas units on every side.
  RectTransform& stretch(float margin = 0) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    size = {-2 * margin, -2 * margin};
    return *this;
  }
};

/// Alpha, interactivity and touch blocking for an element and all its children.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  /// Buttons and sliders below react.
  bool interactable = true;
  /// Elements below are hit by the interface raycast.
  bool blocksRaycasts = true;

  void onCreate() override;
  void onDestroy() override;
};

/// The canvas that o belongs to (itself or the nearest above), or null.
Canvas* canvasOf(const GameObject& o);
/// o's rectangle in screen pixels, after anchors, positions and scales of its whole chain.
/// An object without a RectTransform fills its parent. Empty outside a canvas.
Rect screenRect(const GameObject& o);
/// No canvas group from o up forbids interaction.
bool groupInteractable(const GameObject& o);
/// No canvas group from o up stops raycasts.
bool groupBlocksRaycasts(const GameObject& o);

}  // namespace pd
