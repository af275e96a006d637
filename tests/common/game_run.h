#pragma once
// The whole game in a test: the engine set up as a headless run does, with the game's scenes.
#include <string>
#include <vector>

#include "app/game_scenes.h"
#include "common/frames.h"
#include "platform/engine/engine.h"
#include "platform/host/options.h"
#include "platform/host/run.h"

namespace pdtest {

struct GameRun {
  pd::Engine engine;
  pd::Options options;

  explicit GameRun(uint64_t seed = 7) {
    options.headless = true;
    options.seed = seed;
    engine.trace().captureInMemory(true);
  }
  /// Sets up the engine and opens the first scene; false when the game refuses to start.
  bool start(const std::string& scene = "Init") {
    if (pd::prepareEngine(engine, options, pegdrop::registerGameScenes)) return false;
    engine.log().echoToStdout(false);
    engine.loadSceneNow(scene);
    return true;
  }
  void seconds(double s) { runSeconds(engine, s); }
  void frames(int n) { runFrames(engine, n); }
  /// Runs frames until the scene is name, for at most limit seconds; false when it never is.
  bool until(const std::string& name, double limit = 10) {
    double end = engine.time().realtime() + limit;
    while (engine.sceneName() != name && engine.time().realtime() < end) engine.frame({}, kFrame);
    return engine.sceneName() == name;
  }
};

}  // namespace pdtest
