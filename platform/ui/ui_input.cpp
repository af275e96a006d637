#include "platform/ui/ui_input.h"

#include "platform/engine/registry.h"
#include "platform/ui/raycast.h"
#include "platform/ui/widgets.h"

namespace pd {

UiInput::UiInput(Engine& e) : engine_(e) {
  if (!e.automation().locateButton)
    e.automation().locateButton = [&e](const std::string& h, int k) { return locateButton(e, h, k); };
}

Component* selectableFor(GameObject& o) {
  for (GameObject* p = &o; p; p = p->parent()) {
    if (Button* b = p->get<Button>()) return b;
    if (Slider* s = p->get<Slider>()) return s;
  }
  return nullptr;
}

namespace {

Component* targetAt(Engine& e, Vec2 p) {
  auto hits = raycastUi(e, p);
  return hits.empty() ? nullptr : selectableFor(*hits.front().object);
}

bool interactable(Component* c) {
  if (auto* b = dynamic_cast<Button*>(c)) return b->isInteractable();
  if (auto* s = dynamic_cast<Slider*>(c)) return s->isInteractable();
  return false;
}

}  // namespace

void UiInput::beginFrame() {
  const Input& in = engine_.input();
  if (in.keyWentDown(kBackKey)) pressBack();
  // The primary pointer: touch 0 while there is one, else the mouse button.
  if (in.touchCount() > 0) {
    const Touch& t = in.touch(0);
    switch (t.phase) {
      case TouchPhase::Began:
        press(t.position);
        break;
      case TouchPhase::Moved:
        drag(t.position);
        break;
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
        release(t.position, false);
        break;
      case TouchPhase::Canceled:
        release(t.position, true);
        break;
    }
    // A touch that ends leaves the pointer to the mouse in the same frame: a press of the
    // mouse there is not lost.
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return;
  }
  if (in.mouseWentDown())
    press(in.mousePosition());
  else if (in.mouseHeld())
    drag(in.mousePosition());
  if (in.mouseWentUp()) release(in.mousePosition(), false);
}

void UiInput::pressBack() {
  // Under an open panel only its own back button counts; a panel without one keeps the key.
  GameObject* top = topVeiledObject(engine_);
  for (Button* b : componentList<Button>(engine_)) {
    if (!b->back || !b->isInteractable()) continue;
    bool inTop = !top;
    for (const GameObject* o = &b->gameObject(); o && !inTop; o = o->parent()) inTop = o == top;
    if (!inTop) continue;
    b->click();
    return;
  }
}

void UiInput::press(Vec2 p) {
  pressing_ = true;
  pressed_ = nullptr;
  Component* c = targetAt(engine_, p);
  if (!c || !interactable(c)) return;
  pressed_ = c;
  if (auto* b = dynamic_cast<Button*>(c)) b->pressed_ = true;
  if (auto* s = dynamic_cast<Slider*>(c)) s->setValue(s->valueAt(p));
}

void UiInput::drag(Vec2 p) {
  if (!pressing_) return;
  if (auto* s = dynamic_cast<Slider*>(pressed_.get()); s && s->isInteractable()) s->setValue(s->valueAt(p));
}

void UiInput::release(Vec2 p, bool canceled) {
  if (!pressing_) return;
  pressing_ = false;
  Component* c = pressed_.get();
  pressed_ = nullptr;
  auto* b = dynamic_cast<Button*>(c);
  if (!b) return;
  b->pressed_ = false;
  // A click needs the release on the same button, still willing.
  if (!canceled && b->isInteractable() && targetAt(engine_, p) == b) b->click();
}

}  // namespace pd
