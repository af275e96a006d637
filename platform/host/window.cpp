// The windowed frame loop: frames are paced at the target frame rate, and each frame's real
// duration is measured.
#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/host/start_clock.h"
#include "platform/host/window_input.h"
#include "platform/host/window_loop.h"
#include "platform/presentation/backend.h"
#include "platform/presentation/presentation.h"

namespace pd {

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

int runWindowedThen(Engine& engine, const Options& options, const std::function<int(int)>& ended) {
  return ended(runWindowed(engine, options));
}

}  // namespace pd
