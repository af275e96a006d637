#include "platform/ui/raycast.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/widgets.h"

namespace pd {

namespace {

bool blocks(const GameObject& o) {
  if (!o.get<CanvasGroup>()) return true;  // the usual case, answered without a cast per component
  for (auto& c : o.components())
    if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && !g->blocksRaycasts) return false;
  return true;
}

// Collects hits in drawing order (parents before children, siblings in order).
void collect(GameObject& o, const UiLayout& l, Vec2 p, std::vector<UiHit>& out) {
  if (!o.activeInHierarchy() || !blocks(o)) return;
  // The rectangle first: most elements are nowhere near the point, and casts cost more.
  // A veil is hit over the whole screen, under the panel's own graphics.
  const bool inside = l.screen().contains(p);
  if (inside || veiled(o)) {
    if (Veil* v = o.get<Veil>(); v && v->enabled() && v->raycastTarget) out.push_back({&o, v});
    if (inside)
      for (auto& c : o.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g != o.get<Veil>() && g->enabled() && g->raycastTarget) out.push_back({&o, g});
      }
  }
  for (GameObject* ch : o.children()) collect(*ch, childLayout(l, *ch), p, out);
}

bool reachable(const Engine& engine, const Button& b, Vec2 at) {
  if (!topVeiledObject(engine)) return true;
  for (const UiHit& h : raycastUi(engine, at))
    if (selectableFor(*h.object) == &b) return true;
  return false;
}

}  // namespace

std::vector<UiHit> raycastUi(const Engine& engine, Vec2 p) {
  std::vector<UiHit> all;
  for (Canvas* c : canvasesInOrder(engine)) collect(c->gameObject(), rootLayout(*c), p, all);
  std::reverse(all.begin(), all.end());
  // Nothing under the topmost veil is reached.
  auto veil = std::find_if(all.begin(), all.end(), [](const UiHit& h) { return dynamic_cast<Veil*>(h.graphic); });
  if (veil != all.end()) all.erase(veil + 1, all.end());
  return all;
}

bool pointerOverButton(const Engine& engine, Vec2 p) {
  for (const UiHit& h : raycastUi(engine, p))
    if (h.object->get<Button>()) return true;
  return false;
}

bool pointerOverControl(const Engine& engine, Vec2 p) {
  for (const UiHit& h : raycastUi(engine, p))
    if (h.object->get<Button>() || h.object->get<Slider>() || h.object->get<PointerShield>()) return true;
  return false;
}

std::optional<Vec2> locateButton(const Engine& engine, const std::string& handler, int k) {
  if (k < 0) return std::nullopt;  // counting down from below zero would never stop at it
  for (Button* b : componentList<Button>(engine)) {
    if (!b->isActiveAndEnabled() || !b->boundTo(handler)) continue;
    // A button under a group that lets touches through cannot be pressed, so it is not counted.
    if (!groupBlocksRaycasts(b->gameObject())) continue;
    // Nor can one under a modal panel's veil.
    const Vec2 at = screenRect(b->gameObject()).center();
    if (!reachable(engine, *b, at)) continue;
    if (k-- == 0) return at;
  }
  return std::nullopt;
}

}  // namespace pd
