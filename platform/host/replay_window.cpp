// Watching a recording in the window: the recording drives the game frame by frame with its
// own steps, so the run is the recorded one; the viewer's keys only decide when frames run.
// The viewer's pointer never reaches the game.
#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/host/window_loop.h"
#include "platform/presentation/backend.h"
#include "platform/presentation/presentation.h"

namespace pd {

namespace {

constexpr int kMaxSpeed = 16;
// At high speed a slow machine falls behind; it skips ahead instead of running ever more frames.
constexpr int kMaxFramesPerPass = 64;

struct Viewer {
  bool open = true, paused = false, stepOne = false;
  int speed = 1;

  void handle(const SDL_Event& ev) {
    if (ev.type == SDL_QUIT) open = false;
    if (ev.type != SDL_KEYDOWN || ev.key.repeat) return;
    switch (ev.key.keysym.sym) {
      case SDLK_ESCAPE:
        open = false;
        break;
      case SDLK_SPACE:
      case SDLK_p:
        paused = !paused;
        break;
      case SDLK_RIGHT:
      case SDLK_PERIOD:
        paused = true;
        stepOne = true;
        break;
      case SDLK_UP:
      case SDLK_f:
        speed = std::min(kMaxSpeed, speed * 2);
        break;
      case SDLK_DOWN:
      case SDLK_s:
        speed = std::max(1, speed / 2);
        break;
      default:
        break;
    }
  }
};

}  // namespace

int runReplayWindow(Engine& engine, const Options& options, Script recording) {
#ifdef __EMSCRIPTEN__
  // Its loop waits for the viewer's keys, which a page cannot do.
  std::fprintf(stderr, "pegdrop: replay needs the desktop game; pegdrop verify replays headless\n");
  return 2;
#endif
  Presentation* p = engine.service<Presentation>();
  if (!p || !p->backend().window) {
    std::fprintf(stderr,
                 "pegdrop: no window could be opened (see the log); pegdrop verify replays headless\n");
    return 1;
  }
  std::printf("replay: Space pauses, Right shows one frame, Up plays faster, Down slower, Escape closes\n");
  std::fflush(stdout);
  ScriptRunner runner(std::move(recording), engine);
  Viewer viewer;
  std::vector<InputEvent> events;
  bool ready = false, ended = false;
  float step = float(options.dt);
  double watched = 0;  // recorded seconds the viewer has reached
  const double freq = double(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  std::string title;

  while (viewer.open) {
    for (SDL_Event ev; SDL_PollEvent(&ev);) viewer.handle(ev);
    if (!viewer.open) break;
    if (options.frames && engine.time().frameCount() >= *options.frames) break;
    if (options.seconds && engine.time().realtime() >= *options.seconds - 1e-9) break;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (!viewer.paused && !ended) watched += double(now - last) / freq * viewer.speed;
    last = now;

    int ran = 0;
    while (!ended && (viewer.stepOne || !viewer.paused)) {
      if (!ready) {
        events.clear();
        ready = runner.beforeFrame(events) && !engine.quitRequested();
        if (!ready) {
          ended = true;
          break;
        }
        step = runner.step(float(options.dt));
      }
      if (!viewer.stepOne && engine.time().realtime() + step > watched + 1e-9) break;  // not due yet
      engine.frame(events, step);
      ready = false;
      ++ran;
      if (viewer.stepOne || engine.quitRequested()) {
        viewer.stepOne = false;
        ended = ended || engine.quitRequested();
        break;
      }
      if (ran == kMaxFramesPerPass) {
        watched = engine.time().realtime();
        break;
      }
    }
    if (viewer.paused || ended) watched = engine.time().realtime();
    const bool still = viewer.paused || ended;
    if (still) {  // nothing moves: show the same frame again, so the window stays drawn
      p->drawFrame();
      SDL_RenderPresent(p->backend().renderer);
    }

    std::string state = ended           ? "finished"
                        : viewer.paused ? "paused"
                                        : fmt::format("playing x{}", viewer.speed);
    std::string t = fmt::format("pegdrop replay - {} - {:.1f} s", state, engine.time().realtime());
    if (t != title) SDL_SetWindowTitle(p->backend().window, (title = t).c_str());
    SDL_Delay(still ? 30 : 1);
  }
  engine.trace().flush();
  return 0;
}

}  // namespace pd
