#pragma once
// Layout of interface elements, shared by the raycast and the drawing pass. A layout maps an
// element's canvas units (y up) to screen pixels (y down): screen = (tx + sx x, ty - sy y).
#include "platform/ui/canvas.h"

namespace pd {

struct UiLayout {
  float sx = 1, sy = 1, tx = 0, ty = 0;
  Vec2 rmin, rmax;  // the element's rectangle in canvas units
  Rect screen() const;
  Vec2 toScreen(Vec2 p) const { return {tx + sx * p.x, ty - sy * p.y}; }
};

/// The outermost canvas above o (or on it), or null.
Canvas* rootCanvasOf(const GameObject& o);
UiLayout rootLayout(const Canvas& c);
UiLayout childLayout(const UiLayout& parent, const GameObject& o);
/// Root canvases that are active and enabled, from the bottom (drawn first) to the top.
std::vector<Canvas*> canvasesInOrder(const Engine& e);

}  // namespace pd
