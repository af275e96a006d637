// The frame loop of a page. The browser calls it at each of its animation frames and it never
// blocks: a frame runs when the game's target rate says one is due (a 120 Hz display gets 60
// frames a second, counted from a running schedule so the rate does not drift), with the real
// time since the last frame as its step. While the page is hidden the browser gives no frames;
// the time away is not played. After each frame the kept files reach the page's storage and a
// recording that was asked for is handed over. The run's end (only a bot's run ends) finishes
// the recording and offers it.
#include <SDL.h>
#include <emscripten.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/browser/page.h"
#include "platform/download/recording_download.h"
#include "platform/engine/engine.h"
#include "platform/engine/file_read.h"
#include "platform/host/browser_start.h"
#include "platform/host/browser_storage.h"
#include "platform/host/file_mirror.h"
#include "platform/host/page_arguments.h"
#include "platform/host/recording.h"
#include "platform/host/start_clock.h"
#include "platform/host/window_input.h"
#include "platform/host/window_loop.h"
#include "platform/presentation/backend.h"
#include "platform/presentation/presentation.h"
#include "platform/tournament/tournament.h"

namespace pd {

namespace {

class PageLoop {
 public:
  PageLoop(Engine& engine, Presentation::Backend& backend, std::function<int(int)> ended)
      : engine_(engine),
        backend_(backend),
        input_(backend),
        kept_(storage_, kPageStoragePrefix, pageKeptFolders()),
        ended_(std::move(ended)) {}

  void animationFrame() {
    const double now = emscripten_get_now() / 1000.0;
    const int fps = engine_.time().targetFrameRate();
    const double period = fps > 0 ? 1.0 / fps : 0;
    if (page::wasHiddenSinceLastAsked() || last_ < 0) {
      // Back from hidden (or the first frame): one ordinary step, and a fresh schedule.
      last_ = now - (period > 0 ? period : 1.0 / 60);
      next_ = now;
    }
    // A display faster than the target rate: wait for the frame's moment, with a quarter of a
    // period to spare for the browser's uneven timing.
    if (period > 0 && now < next_ - period / 4) return;
    if (period > 0) next_ = now > next_ + period ? now + period : next_ + period;  // far behind: start over

    fitToPage();
    events_.clear();
    input_.poll(events_);
    keepGameKeys(engine_, events_);
    // Never below the shortest step a script holds, so that a recording of it reads back.
    const float realDt = std::max(float(now - last_), Time::kMinFrameDelta);
    last_ = now;
    const double before = emscripten_get_now();
    engine_.frame(events_, realDt);
    const double cost = emscripten_get_now() - before;

    afterFrame(cost);
  }

 private:
  // The canvas follows the page (SDL resizes it at the device pixel ratio); the screen keeps
  // inside the safe margins, which can change with the phone's rotation.
  void fitToPage() {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(backend_.renderer, &ow, &oh);
    SDL_GetWindowSize(backend_.window, &ww, &wh);
    if (ow == outW_ && oh == outH_ && ++sinceInsets_ < 60) return;
    sinceInsets_ = 0;
    outW_ = ow;
    outH_ = oh;
    const float density = ww > 0 ? ow / float(ww) : 1;
    const page::Insets in = page::safeInsets();
    backend_.insets = {int(std::lround(in.left * density)), int(std::lround(in.top * density)),
                       int(std::lround(in.right * density)), int(std::lround(in.bottom * density))};
  }

  void afterFrame(double cost) {
    if (engine_.time().frameCount() == 1) {
      page::reportFirstFrame();
      engine_.log().deviceInfo(fmt::format("first frame shown {:.1f} ms after start", msSinceStart()));
    }
    const std::string& scene = engine_.sceneName();
    page::reportFrame(cost, scene != scene_ ? scene : std::string());
    scene_ = scene;
    const SDL_Rect& v = backend_.viewport;
    if (v.x != shown_.x || v.y != shown_.y || v.w != shown_.w) {
      shown_ = v;
      page::reportScreen(float(v.x), float(v.y), backend_.scale);
    }
    for (const std::string& p : kept_.sync()) engine_.log().deviceWarning(p);
    if (std::string wanted = page::takeButtonWanted(); !wanted.empty()) locate(wanted);
    if (auto* d = engine_.service<RecordingDownload>(); d && d->takeRequest()) offerRecording(false);
    if (engine_.quitRequested()) end();
  }

  // For tests: a button's centre on the page, from its logical position on the screen.
  void locate(const std::string& handler) {
    const auto at = engine_.automation().locateButton ? engine_.automation().locateButton(handler, 0)
                                                      : std::nullopt;
    int ww = 0, ow = 0, oh = 0, wh = 0;
    SDL_GetWindowSize(backend_.window, &ww, &wh);
    SDL_GetRendererOutputSize(backend_.renderer, &ow, &oh);
    const float density = ww > 0 ? ow / float(ww) : 1;
    const SDL_Rect& v = backend_.viewport;
    const float x = at ? (v.x + at->x * backend_.scale) / density : 0;
    const float y = at ? (v.y + at->y * backend_.scale) / density : 0;
    page::reportButton(handler, at.has_value(), x, y);
  }

  void offerRecording(bool finished) {
    Recorder* r = engine_.service<Recorder>();
    std::string text;
    if (finished) {
      FileText file = readRegularFile(kPageRecordingPath, SIZE_MAX);
      if (file.text) text = std::move(*file.text);
    } else if (r) {
      text = r->snapshot(engine_);
    }
    if (text.empty()) {
      engine_.log().deviceWarning("the recording cannot be offered: nothing was recorded");
      return;
    }
    const Tournament* t = engine_.service<Tournament>();
    page::download(fmt::format("pegdrop-{}.txt", t ? t->runSeed() : 0), text);
  }

  // The loop stays, and with it the engine: the page keeps showing the last frame.
  void end() {
    emscripten_cancel_main_loop();
    engine_.trace().flush();
    // ended_ is kept: what it holds (the engine, the window) must outlive the last frame shown.
    const int code = ended_ ? ended_(0) : 0;
    kept_.sync();
    offerRecording(true);
    page::reportRunEnded(code);
  }

  Engine& engine_;
  Presentation::Backend& backend_;
  WindowInput input_;
  PageStorage storage_;
  FileMirror kept_;
  std::function<int(int)> ended_;
  std::vector<InputEvent> events_;
  double last_ = -1, next_ = 0;
  std::string scene_;
  SDL_Rect shown_{0, 0, 0, 0};
  int outW_ = -1, outH_ = -1, sinceInsets_ = 0;
};

}  // namespace

std::string displayProblem() {
  return {};  // a page always has its canvas
}

int runWindowedThen(Engine& engine, const Options& options, const std::function<int(int)>& ended) {
  Presentation* p = engine.service<Presentation>();
  if (!p || !p->backend().window) {
    page::showProblem("The game cannot draw in this browser (no canvas could be opened).");
    return ended(1);
  }
  if (!options.record.empty()) engine.provide(std::make_unique<RecordingDownload>());
  // Out of the trace: a page has nowhere else to show its log. What start-up logged comes
  // first (a settings file found broken and set aside, say), as the desktop prints it.
  for (const LogEntry& e : engine.log().entries())
    std::printf("%s%s\n", e.level == LogLevel::Info ? "" : e.level == LogLevel::Warning ? "warning: " : "error: ",
                e.text.c_str());
  engine.log().echoToStdout(true);
  page::startSoundOnFirstGesture();
  // Lives as long as the page: the browser calls it until the run ends.
  auto* loop = new PageLoop(engine, p->backend(), ended);
  emscripten_set_main_loop_arg([](void* l) { static_cast<PageLoop*>(l)->animationFrame(); }, loop, 0, 0);
  return 0;
}

}  // namespace pd
