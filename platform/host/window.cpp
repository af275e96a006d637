// The windowed frame loop: SDL events become the engine's input events, frames are paced at
// the target frame rate, and each frame's real duration is measured.
#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/host/game_facts.h"
#include "platform/host/run.h"
#include "platform/presentation/backend.h"
#include "platform/presentation/presentation.h"

namespace pd {

namespace {

class WindowInput {
 public:
  explicit WindowInput(Presentation::Backend& b) : b_(b) {}

  /// Polls SDL; false when the window was closed.
  bool poll(std::vector<InputEvent>& out) {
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
          out.push_back({K::MouseMove, 0, p, {}});
          out.push_back({down ? K::MouseDown : K::MouseUp, 0, p, {}});
          // Without a touch screen the primary button stands in for the first finger; a mouse
          // event made from a real touch must not add a second one.
          if (ev.button.which != SDL_TOUCH_MOUSEID && SDL_GetNumTouchDevices() == 0) {
            if (down) {
              out.push_back({K::TouchDown, 0, p, {}});
              mouseTouch_ = true;
            } else if (mouseTouch_) {
              out.push_back({K::TouchUp, 0, p, {}});
              mouseTouch_ = false;
            }
          }
          break;
        }
        case SDL_MOUSEMOTION: {
          Vec2 p = toScreen({float(ev.motion.x), float(ev.motion.y)});
          out.push_back({K::MouseMove, 0, p, {}});
          if (mouseTouch_ && ev.motion.which != SDL_TOUCH_MOUSEID) out.push_back({K::TouchMove, 0, p, {}});
          break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          int ww = 1, wh = 1;
          SDL_GetWindowSize(b_.window, &ww, &wh);
          Vec2 p = toScreen({ev.tfinger.x * ww, ev.tfinger.y * wh});
          int id = fingerId(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
          if (id < 0) break;
          K k = ev.type == SDL_FINGERDOWN ? K::TouchDown
                : ev.type == SDL_FINGERUP ? K::TouchUp
                                          : K::TouchMove;
          out.push_back({k, id, p, {}});
          if (ev.type == SDL_FINGERUP) fingers_.erase(ev.tfinger.fingerId);
          break;
        }
        case SDL_KEYDOWN: {
          // A held arrow turns the cannon on: its repeats are presses too.
          const SDL_Keycode sym = ev.key.keysym.sym;
          if (!ev.key.repeat || sym == SDLK_LEFT || sym == SDLK_RIGHT)
            out.push_back({K::Key, 0, {}, SDL_GetKeyName(sym)});
          break;
        }
        default:
          break;
      }
    }
    return open;
  }

 private:
  // Onto the screen: a pointer over the bars beside a letterboxed screen counts at its edge,
  // so every position is one a script (and so a recording) can hold.
  Vec2 toScreen(Vec2 windowPoint) const {
    Vec2 p = b_.windowToScreen(windowPoint);
    return {std::clamp(p.x, 0.f, float(b_.width)), std::clamp(p.y, 0.f, float(b_.height))};
  }
  // Fingers get the smallest free number, so the first finger down is touch 0.
  int fingerId(SDL_FingerID f, bool begin) {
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
  Presentation::Backend& b_;
  std::map<SDL_FingerID, int> fingers_;
  bool mouseTouch_ = false;
};

// Keys the game does not answer never reach it, nor a recording, which a verifier would refuse
// for them: a stray press is not input. Inside the editor every key goes through.
void keepGameKeys(Engine& engine, std::vector<InputEvent>& events) {
  const GameFacts* game = engine.service<GameFacts>();
  if (!game || engine.input().editor()) return;
  std::erase_if(events, [game](const InputEvent& e) {
    return e.kind == InputEvent::Kind::Key &&
           std::find(game->playerKeys.begin(), game->playerKeys.end(), e.key) == game->playerKeys.end();
  });
}

}  // namespace

std::string displayProblem() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return SDL_GetError();
  // Without a display SDL falls back to drawing into memory, and asked for by name it does the
  // same: either way a window nobody can see, while the player's settings and journal would
  // still be written.
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string problem;
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
    problem = SDL_getenv("SDL_VIDEODRIVER") ? fmt::format("the video driver {} has no display", driver)
                                             : std::string("no display was found");
  // With a display the window opens next: keeping video up spares a second connection to it,
  // a good part of the time to the first frame. It goes with the process.
  if (!problem.empty()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return problem;
}

int runWindowed(Engine& engine, const Options& options) {
  Presentation* p = engine.service<Presentation>();
  if (!p || !p->backend().window) {
    std::fprintf(stderr, "pegdrop: no window could be opened (see the log); try --headless\n");
    return 1;
  }
  WindowInput input(p->backend());
  const double freq = double(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  double next = double(last) / freq;
  std::vector<InputEvent> events;
  while (!engine.quitRequested()) {
    if (options.frames && engine.time().frameCount() >= *options.frames) break;
    if (options.seconds && engine.time().realtime() >= *options.seconds) break;
    events.clear();
    if (!input.poll(events)) break;
    keepGameKeys(engine, events);
    Uint64 now = SDL_GetPerformanceCounter();
    // Never below the shortest step a script holds, so that a recording of it reads back.
    float realDt = std::max(float(double(now - last) / freq), Time::kMinFrameDelta);
    last = now;
    engine.frame(events, realDt);
    if (engine.time().frameCount() == 1)
      engine.log().deviceInfo(fmt::format("first frame shown {:.1f} ms after start", msSinceStart()));

    // Pace to the target rate: sleep most of the rest, then wait out the last moment.
    const int fps = engine.time().targetFrameRate();
    if (fps <= 0) continue;
    const double period = 1.0 / fps;
    next += period;
    double t = double(SDL_GetPerformanceCounter()) / freq;
    if (t > next + period) next = t;  // far behind: start over rather than rush
    while (t < next) {
      double left = next - t;
      if (left > 0.002) SDL_Delay(Uint32((left - 0.001) * 1000));
      t = double(SDL_GetPerformanceCounter()) / freq;
    }
  }
  engine.trace().flush();
  return 0;
}

}  // namespace pd
