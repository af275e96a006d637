/*
 * Holds the widgets' state and what they do when used. UiInput turns presses into Slider::setValue
 * and Button::click, and both pass the event to their named bindings through one shared helper.
 * Creating a graphic or a button also makes sure that UiInput exists. Veils are searched in
 * drawing order, and the topmost one limits what the raycast and the back key can reach.
 */
#include "platform/ui/widgets.h"

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_input.h"

namespace pd {

namespace {

// Alpha is multiplied too, so the default disabled tint takes an opaque colour to 0.6 alpha.
Color times(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

void callBindings(Component& owner, const std::vector<HandlerBinding>& bindings) {
  // Copied: a handler may rebind or remove the widget.
  auto copy = bindings;
  for (auto& b : copy) {
    Component* t = b.target.get();
    // A binding whose target is gone is passed over silently; only a missing method is logged.
    if (!t) continue;
    if (!t->call(b.method))
      owner.engine().log().warning(fmt::format("{}: no method {} to call on the bound component",
                                               owner.gameObject().name(), b.method));
  }
}

}  // namespace

// --- Graphic ---------------------------------------------------------------------------------

void Graphic::onCreate() {
  registerComponent(this);
  ensureSystem<UiInput>(engine());  // sliders take drags
}
void Graphic::onDestroy() {
  unregisterComponent(this);
}

Color Graphic::drawColor() const {
  const Button* b = gameObject().get<Button>();
  if (!b) return color;
  // Tested before the pressed state, so a button disabled while held shows the disabled tint.
  if (!b->isInteractable()) return times(color, b->disabledTint);
  return times(color, b->pressed() ? b->pressedTint : b->normalTint);
}

// --- Veil ----------------------------------------------------------------------------------

bool veiled(const GameObject& o) {
  const Veil* v = o.get<Veil>();
  return v && v->enabled();
}

namespace {
// Later visits overwrite top, so the last veil in drawing order wins. An inactive object rules out
// its whole subtree.
void lastVeiled(GameObject& o, GameObject*& top) {
  if (!o.activeInHierarchy()) return;
  if (veiled(o)) top = &o;
  for (GameObject* ch : o.children()) lastVeiled(*ch, top);
}
}  // namespace

GameObject* topVeiledObject(const Engine& engine) {
  GameObject* top = nullptr;
  // Canvases come bottom to top, and top carries over between them, so a veil on a higher canvas
  // replaces one below.
  for (Canvas* c : canvasesInOrder(engine)) lastVeiled(c->gameObject(), top);
  return top;
}

// --- Image -----------------------------------------------------------------------------------

float Image::fill() const {
  return clampf(fillAmount, 0, 1);
}

bool Image::filledAt(Vec2 uv) const {
  const float f = fill();
  switch (fillMethod) {
    case FillMethod::None:
      return true;
    case FillMethod::Horizontal:
      // A fill of 0.25 covers x from 0 to 0.25, or from 0.75 to 1 when filled from the end.
      return fillFromEnd ? uv.x >= 1 - f : uv.x <= f;
    case FillMethod::Vertical:
      return fillFromEnd ? uv.y >= 1 - f : uv.y <= f;
    case FillMethod::Radial: {
      if (f >= 1) return true;
      // Without this, an empty fill would still draw the line straight up, whose angle is exactly
      // 0.
      if (f <= 0) return false;
      // Angle clockwise from the top, 0..1 of a turn.
      float a = std::atan2(uv.x - 0.5f, uv.y - 0.5f) / (2 * kPi);
      // The left half comes out negative: the middle of the left edge is -0.25 and becomes 0.75 of
      // a turn.
      if (a < 0) a += 1;
      // Mirrors the turn, so 0.75 becomes 0.25. Zero stays zero, or the starting line would be
      // filled last.
      if (fillFromEnd) a = a > 0 ? 1 - a : 0;
      return a <= f;
    }
  }
  return true;
}

// --- Text ------------------------------------------------------------------------------------

void Text::setText(std::string t) {
  // Setting the same text again adds no trace event, so callers may refresh freely.
  if (t == text_) return;
  text_ = std::move(t);
  engine().trace().event("text", {{"object", gameObject().name()}, {"text", text_}});
}

// --- Slider ----------------------------------------------------------------------------------

void Slider::setValueWithoutNotify(float v) {
  value_ = clampf(v, 0, 1);
}

void Slider::setValue(float v) {
  float before = value_;
  setValueWithoutNotify(v);
  // Compared after clamping, so dragging on beyond an end does not notify again.
  if (value_ == before) return;
  if (onValueChanged) onValueChanged(value_);
  callBindings(*this, bindings_);
}

float Slider::valueAt(Vec2 screenPoint) const {
  Rect r = screenRect(gameObject());
  // The handle's travel stops half a handle (the track's height) short of each end.
  float inset = r.size().y * 0.5f;
  float span = r.size().x - 2 * inset;
  // A track no wider than it is high leaves the handle no travel, so the value stays and nothing
  // is divided by zero.
  if (span <= 0) return value_;
  // A track 200 by 20 starting at x 100 has an inset of 10 and a span of 180, so a pointer at x
  // 200 gives 90 / 180 = 0.5.
  return clampf((screenPoint.x - r.min.x - inset) / span, 0, 1);
}

void Slider::bind(Component& target, std::string method) {
  bindings_.push_back({&target, std::move(method)});
}

bool Slider::isInteractable() const {
  return interactable && isActiveAndEnabled() && groupInteractable(gameObject());
}

// --- Button ----------------------------------------------------------------------------------

void Button::onCreate() {
  registerComponent(this);
  ensureSystem<UiInput>(engine());
}
void Button::onDestroy() {
  unregisterComponent(this);
}

void Button::bind(Component& target, std::string method) {
  bindings_.push_back({&target, std::move(method)});
}

// Compares the method name only; bindings to different targets match alike.
bool Button::boundTo(std::string_view method) const {
  for (auto& b : bindings_)
    if (b.method == method) return true;
  return false;
}

bool Button::isInteractable() const {
  return interactable && isActiveAndEnabled() && groupInteractable(gameObject());
}

void Button::click() {
  callBindings(*this, bindings_);
  // Copied so that a callback may add another during the loop; the new one first runs on the next
  // click.
  auto fns = callbacks_;
  for (auto& f : fns) f();
}

}  // namespace pd
