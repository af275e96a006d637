#include "platform/host/window_input.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/host/game_facts.h"

namespace pd {

bool WindowInput::poll(std::vector<InputEvent>& out) {
  const WindowView v = view();
  // Once false it stays false, but map is called ahead of the && in the loop, so events queued
  // behind a close are still translated.
  bool open = true;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) open = events_.map(ev, v, out) && open;
  return open;
}

WindowView WindowInput::view() const {
  WindowView v;
  // Starting at 1 gives a density of 1, not a division by zero, when there is no window or
  // renderer to ask.
  int ww = 1, wh = 1, ow = 1, oh = 1;
  if (b_.window) SDL_GetWindowSize(b_.window, &ww, &wh);
  if (b_.renderer) SDL_GetRendererOutputSize(b_.renderer, &ow, &oh);
  v.density = ww > 0 ? float(ow) / float(ww) : 1;
  v.origin = {float(b_.viewport.x), float(b_.viewport.y)};
  v.scale = b_.scale;
  v.screen = {float(b_.width), float(b_.height)};
  v.touchScreen = SDL_GetNumTouchDevices() > 0;
  // The whole output is the fallback when there is no renderer whose viewport could be read.
  SDL_Rect fingers{0, 0, ow, oh};
  if (b_.renderer) SDL_RenderGetViewport(b_.renderer, &fingers);
  v.fingerOrigin = {float(fingers.x), float(fingers.y)};
  v.fingerSize = {float(fingers.w), float(fingers.h)};
  return v;
}

// With density 2, origin 100 and scale 1.5, window x 200 becomes (400 - 100) / 1.5 = 200, while x
// 20 gives -40 and is clamped to 0. The scale must not be zero.
Vec2 WindowView::toScreen(Vec2 windowPoint) const {
  const Vec2 p{(windowPoint.x * density - origin.x) / scale, (windowPoint.y * density - origin.y) / scale};
  return {std::clamp(p.x, 0.f, screen.x), std::clamp(p.y, 0.f, screen.y)};
}

// Density plays no part, as the viewport is already in output pixels. With both origins at 100, a
// width of 810 and scale 1.5, the fraction 0.5 lands on 505 and becomes 270.
Vec2 WindowView::fingerToScreen(Vec2 fraction) const {
  const Vec2 out{fingerOrigin.x + fraction.x * fingerSize.x, fingerOrigin.y + fraction.y * fingerSize.y};
  const Vec2 p{(out.x - origin.x) / scale, (out.y - origin.y) / scale};
  return {std::clamp(p.x, 0.f, screen.x), std::clamp(p.y, 0.f, screen.y)};
}

bool WindowEvents::map(const SDL_Event& ev, const WindowView& view, std::vector<InputEvent>& out) {
  using K = InputEvent::Kind;
  switch (ev.type) {
    case SDL_QUIT:
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.button != SDL_BUTTON_LEFT) break;
      const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      const Vec2 p = view.toScreen({float(ev.button.x), float(ev.button.y)});
      // The move goes first, so that events taken in order have the pointer in place before the
      // button changes.
      out.push_back(InputEvent::at(K::MouseMove, p));
      out.push_back(InputEvent::at(down ? K::MouseDown : K::MouseUp, p));
      // Without a touch screen the primary button stands in for the first finger; a mouse
      // event made from a real touch must not add a second one.
      if (ev.button.which != SDL_TOUCH_MOUSEID && !view.touchScreen) {
        if (down) {
          out.push_back(InputEvent::at(K::TouchDown, p));
          mouseTouch_ = true;
        } else if (mouseTouch_) {
          // Only a press that sent a TouchDown gets a TouchUp, so touches stay paired.
          out.push_back(InputEvent::at(K::TouchUp, p));
          mouseTouch_ = false;
        }
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      const Vec2 p = view.toScreen({float(ev.motion.x), float(ev.motion.y)});
      out.push_back(InputEvent::at(K::MouseMove, p));
      if (mouseTouch_ && ev.motion.which != SDL_TOUCH_MOUSEID) out.push_back(InputEvent::at(K::TouchMove, p));
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Vec2 p = view.fingerToScreen({ev.tfinger.x, ev.tfinger.y});
      // Only a finger going down may claim a number; a motion or lift of an unknown finger is
      // dropped.
      const int id = fingerId(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
      if (id < 0) break;
      const K k = ev.type == SDL_FINGERDOWN ? K::TouchDown
                  : ev.type != SDL_FINGERUP     ? K::TouchMove
                  : takenAway_ && takenAway_(ev.tfinger.fingerId) ? K::TouchCancel
                                                                  : K::TouchUp;
      out.push_back(InputEvent::at(k, p, id));
      // Freed only after the lift has been sent under its number, which the next finger may then
      // take.
      if (ev.type == SDL_FINGERUP) fingers_.erase(ev.tfinger.fingerId);
      break;
    }
    case SDL_KEYDOWN: {
      // A held arrow turns the cannon on: its repeats are presses too.
      const SDL_Keycode sym = ev.key.keysym.sym;
      if (!ev.key.repeat || sym == SDLK_LEFT || sym == SDLK_RIGHT)
        out.push_back({K::Key, 0, {}, SDL_GetKeyName(sym), {}});
      break;
    }
    default:
      break;
  }
  return true;
}

// Fingers get the smallest free number, so the first finger down is touch 0.
int WindowEvents::fingerId(SDL_FingerID f, bool begin) {
  // With 0 and 2 in use a new finger gets 1. A finger keeps its number until it lifts, even when
  // lower ones become free.
  if (auto it = fingers_.find(f); it != fingers_.end()) return it->second;
  if (!begin) return -1;
  int id = 0;
  for (;; ++id) {
    bool used = false;
    for (auto& [k, v] : fingers_) used = used || v == id;
    if (!used) break;
  }
  fingers_[f] = id;
  return id;
}

// Names are compared exactly, so playerKeys must spell them as SDL_GetKeyName does. Without
// GameFacts nothing is filtered, and events other than keys stay.
void keepGameKeys(Engine& engine, std::vector<InputEvent>& events) {
  const GameFacts* game = engine.service<GameFacts>();
  if (!game || engine.input().editor()) return;
  std::erase_if(events, [game](const InputEvent& e) {
    return e.kind == InputEvent::Kind::Key &&
           std::find(game->playerKeys.begin(), game->playerKeys.end(), e.key) == game->playerKeys.end();
  });
}

}  // namespace pd
