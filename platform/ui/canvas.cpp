/*
 * Places every canvas element on the screen. The root canvas gives a scale and an offset, and each
 * step down the tree combines them with one element's anchors, position and scale, so a parent's
 * layout is needed before its child's. The raycast takes these steps downwards itself, while
 * screenRect starts from one object and works out the chain above it. Canvases register on
 * creation, and the ordered list of roots is drawn from that registry.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/render/screen.h"
#include "platform/ui/layout.h"

namespace pd {

void Canvas::onCreate() {
  registerComponent(this);
}
void Canvas::onDestroy() {
  unregisterComponent(this);
}
void CanvasGroup::onCreate() {}
void CanvasGroup::onDestroy() {}

// The smaller ratio wins, so the whole reference area fits. A 540x960 reference on a 1080x1200
// screen has ratios 2 and 1.25, giving 1.25 and, without letterbox, a canvas of 864x960 units. A
// reference side of zero or less counts as ratio 1.
float Canvas::scaleFactor() const {
  Vec2 s = screenSize(engine());
  float rx = referenceResolution.x > 0 ? s.x / referenceResolution.x : 1;
  float ry = referenceResolution.y > 0 ? s.y / referenceResolution.y : 1;
  return std::min(rx, ry);
}

Vec2 Canvas::size() const {
  return letterbox ? referenceResolution : screenSize(engine()) / scaleFactor();
}

Rect UiLayout::screen() const {
  // The y axis flips, so the top-left pixel comes from rmax.y. Min and max keep the corners in
  // order when a negative scale mirrors the element.
  Vec2 a = toScreen({rmin.x, rmax.y}), b = toScreen({rmax.x, rmin.y});
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

Canvas* rootCanvasOf(const GameObject& o) {
  Canvas* found = nullptr;
  // Goes on past the first canvas, so the last one found is the outermost.
  for (const GameObject* p = &o; p; p = p->parent())
    if (Canvas* c = p->get<Canvas>()) found = c;
  return found;
}

Canvas* canvasOf(const GameObject& o) {
  return o.getInParent<Canvas>();
}

UiLayout rootLayout(const Canvas& c) {
  const float k = c.scaleFactor();
  const Vec2 screen = screenSize(c.engine());
  // A letterboxed canvas is centred on the screen; any other fills it.
  const Vec2 margin = c.letterbox ? (screen - c.size() * k) * 0.5f : Vec2{};
  UiLayout l;
  l.sx = l.sy = k;
  l.tx = margin.x;
  // Canvas y 0 is the bottom edge of the frame, and pixels count down from the top.
  l.ty = screen.y - margin.y;
  l.rmin = {0, 0};
  l.rmax = c.size();
  return l;
}

UiLayout childLayout(const UiLayout& parent, const GameObject& o) {
  Vec2 pmin = parent.rmin, psize = parent.rmax - parent.rmin;
  Vec2 local = o.localPosition(), pivotPoint;
  UiLayout l = parent;
  if (const RectTransform* rt = o.get<RectTransform>()) {
    Vec2 amin{pmin.x + psize.x * rt->anchorMin.x, pmin.y + psize.y * rt->anchorMin.y};
    Vec2 amax{pmin.x + psize.x * rt->anchorMax.x, pmin.y + psize.y * rt->anchorMax.y};
    // stretch(10) under a parent 540 wide has a span of 540 and a size of -20, so the element is
    // 520 wide. With both anchors at one point the span is zero and size alone counts.
    Vec2 size = amax - amin + rt->size;
    Vec2 span = amax - amin;
    pivotPoint = Vec2{amin.x + span.x * rt->pivot.x, amin.y + span.y * rt->pivot.y} + local;
    l.rmin = pivotPoint - Vec2{size.x * rt->pivot.x, size.y * rt->pivot.y};
    l.rmax = l.rmin + size;
  } else {
    l.rmin = parent.rmin + local;
    l.rmax = parent.rmax + local;
    pivotPoint = (l.rmin + l.rmax) * 0.5f;
  }
  // The local scale works about the pivot, for this element and everything below it.
  Vec2 s = o.localScale();
  l.sx = parent.sx * s.x;
  l.sy = parent.sy * s.y;
  // Keeps the pivot on the same pixel. With parent scale 2, offset 0, pivot x 100 and local scale
  // 0.5, tx becomes 100 and the pivot still lands on 100 + 1 * 100 = 200.
  l.tx = parent.tx + parent.sx * pivotPoint.x * (1 - s.x);
  l.ty = parent.ty - parent.sy * pivotPoint.y * (1 - s.y);
  return l;
}

namespace {

UiLayout layoutOf(const GameObject& o, const Canvas& root) {
  if (&root.gameObject() == &o) return rootLayout(root);
  // The root must be o or one of its ancestors, or the climb would run past the top of the tree.
  return childLayout(layoutOf(*o.parent(), root), o);
}

}  // namespace

Rect screenRect(const GameObject& o) {
  Canvas* root = rootCanvasOf(o);
  if (!root) return {};
  return layoutOf(o, *root).screen();
}

bool groupInteractable(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (const CanvasGroup* g = p->get<CanvasGroup>(); g && !g->interactable) return false;
  return true;
}

bool groupBlocksRaycasts(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (const CanvasGroup* g = p->get<CanvasGroup>(); g && !g->blocksRaycasts) return false;
  return true;
}

std::vector<Canvas*> canvasesInOrder(const Engine& e) {
  std::vector<Canvas*> out;
  for (Canvas* c : componentList<Canvas>(e)) {
    if (!c->isActiveAndEnabled()) continue;
    const GameObject* p = c->gameObject().parent();
    // A nested canvas is reached through the tree of its outer one; listing it too would visit it
    // twice.
    if (p && rootCanvasOf(*p)) continue;
    out.push_back(c);
  }
  // Stable, so canvases with equal sortOrder keep their registry order.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

}  // namespace pd
