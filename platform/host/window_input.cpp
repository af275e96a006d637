#include "platform/host/window_input.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/host/game_facts.h"

namespace pd {

bool WindowInput::poll(std::vector<InputEvent>& out) {
  using K = InputEvent::Kind;
  bool open = true;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (ev.button.button != SDL_BUTTON_LEFT) break;
        const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
        Vec2 p = toScreen({float(ev.button.x), float(ev.button.y)});
        out.push_back({K::MouseMove, 0, p, {}, {}});
        out.push_back({down ? K::MouseDown : K::MouseUp, 0, p, {}, {}});
        // Without a touch screen the primary button stands in for the first finger; a mouse
        // event made from a real touch must not add a second one.
        if (ev.button.which != SDL_TOUCH_MOUSEID && SDL_GetNumTouchDevices() == 0) {
          if (down) {
            out.push_back({K::TouchDown, 0, p, {}, {}});
            mouseTouch_ = true;
          } else if (mouseTouch_) {
            out.push_back({K::TouchUp, 0, p, {}, {}});
            mouseTouch_ = false;
          }
        }
        break;
      }
      case SDL_MOUSEMOTION: {
        Vec2 p = toScreen({float(ev.motion.x), float(ev.motion.y)});
        out.push_back({K::MouseMove, 0, p, {}, {}});
        if (mouseTouch_ && ev.motion.which != SDL_TOUCH_MOUSEID) out.push_back({K::TouchMove, 0, p, {}, {}});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Unlike the mouse's, a finger's position comes as a fraction of the renderer's viewport
        // (SDL's renderer rewrites it so, clamped to the viewport's edges), and the viewport is
        // the letterboxed screen: a fraction of the window would put it off by the bars.
        Vec2 p = fingerToScreen({ev.tfinger.x, ev.tfinger.y});
        int id = fingerId(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
        if (id < 0) break;
        K k = ev.type == SDL_FINGERDOWN ? K::TouchDown : ev.type == SDL_FINGERUP ? K::TouchUp : K::TouchMove;
        out.push_back({k, id, p, {}, {}});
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
  }
  return open;
}

// Onto the screen: a pointer over the bars beside a letterboxed screen counts at its edge,
// so every position is one a script (and so a recording) can hold.
Vec2 WindowInput::toScreen(Vec2 windowPoint) const {
  Vec2 p = b_.windowToScreen(windowPoint);
  return {std::clamp(p.x, 0.f, float(b_.width)), std::clamp(p.y, 0.f, float(b_.height))};
}

// The viewport SDL measured the fraction against is the renderer's at the time: the letterboxed
// screen once a frame has been drawn, the whole output before.
Vec2 WindowInput::fingerToScreen(Vec2 fraction) const {
  SDL_Rect v = b_.viewport;
  if (b_.renderer) SDL_RenderGetViewport(b_.renderer, &v);
  const Vec2 out{float(v.x) + fraction.x * float(v.w), float(v.y) + fraction.y * float(v.h)};
  const Vec2 p{(out.x - float(b_.viewport.x)) / b_.scale, (out.y - float(b_.viewport.y)) / b_.scale};
  return {std::clamp(p.x, 0.f, float(b_.width)), std::clamp(p.y, 0.f, float(b_.height))};
}

// Fingers get the smallest free number, so the first finger down is touch 0.
int WindowInput::fingerId(SDL_FingerID f, bool begin) {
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

void keepGameKeys(Engine& engine, std::vector<InputEvent>& events) {
  const GameFacts* game = engine.service<GameFacts>();
  if (!game || engine.input().editor()) return;
  std::erase_if(events, [game](const InputEvent& e) {
    return e.kind == InputEvent::Kind::Key &&
           std::find(game->playerKeys.begin(), game->playerKeys.end(), e.key) == game->playerKeys.end();
  });
}

}  // namespace pd
