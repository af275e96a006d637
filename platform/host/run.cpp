#include "platform/host/run.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/engine/file_read.h"
#include "platform/host/script.h"

namespace pd {

namespace {
constexpr uint64_t kDefaultSeed = 20261222;
// Far above any script written by hand or by a tool; bounds what a wrong file can cost.
constexpr size_t kMaxScriptBytes = 16 << 20;

std::chrono::steady_clock::time_point started() {
  static const auto t = std::chrono::steady_clock::now();
  return t;
}
}  // namespace

double msSinceStart() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started()).count();
}

std::optional<int> prepareEngine(Engine& engine, const Options& o, const GameSetup& setup) {
  if (!o.trace.empty() && !engine.trace().openFile(o.trace)) {
    std::fprintf(stderr, "pegdrop: --trace %s: cannot open the file for writing\n", o.trace.c_str());
    return 2;
  }
  if (!o.log.empty() && !engine.log().openFile(o.log)) {
    std::fprintf(stderr, "pegdrop: --log %s: cannot open the file for writing\n", o.log.c_str());
    return 2;
  }
  engine.log().echoToStdout(o.headless);
  // Headless runs leave the player's settings alone unless --prefs names a file, so that
  // every run starts from the same state.
  const std::string prefs = !o.prefs.empty() ? o.prefs : (o.headless ? std::string() : Prefs::defaultPath());
  if (std::string err = engine.prefs().open(prefs); !err.empty()) {
    std::fprintf(stderr, "pegdrop: %s %s\n", o.prefs.empty() ? "preferences file" : "--prefs", err.c_str());
    return 2;
  }
  engine.random().setSeed(o.seed.value_or(kDefaultSeed));
  engine.input().setEditor(o.editor);
  installSubsystems(engine, o);
  if (setup) return setup(engine, o);
  return std::nullopt;
}

namespace {
// Reads and checks the whole script before anything runs; a bad line stops the program.
std::optional<int> loadScript(const std::string& path, Script& out) {
  FileText file = readRegularFile(path, kMaxScriptBytes);
  if (!file.text) {
    std::fprintf(stderr, "pegdrop: --script %s: %s\n", path.c_str(), file.problem.c_str());
    return 2;
  }
  if (auto err = parseScript(*file.text, out)) {
    std::fprintf(stderr, "%s (in %s)\n", err->message.c_str(), path.c_str());
    return 2;
  }
  return std::nullopt;
}
}  // namespace

int runHeadless(Engine& engine, const Options& o, std::optional<Script> script) {
  std::optional<ScriptRunner> runner;
  if (script) runner.emplace(std::move(*script), engine);
  // Without a script or a limit, a headless run ends when the game quits, or after ten minutes.
  const int64_t frameCap = o.frames ? *o.frames : (runner || o.seconds ? INT64_MAX : int64_t(600.0 / o.dt));
  const bool limited = o.frames || o.seconds;
  std::vector<InputEvent> events;
  while (!engine.quitRequested() && engine.time().frameCount() < frameCap) {
    if (o.seconds && engine.time().realtime() >= *o.seconds - 1e-9) break;
    events.clear();
    if (runner && !runner->finished()) {
      bool wanted = runner->beforeFrame(events);
      if (!wanted && !limited) break;
      if (engine.quitRequested()) break;
    } else if (runner && !limited) {
      break;
    }
    engine.frame(events, float(o.dt));
  }
  engine.trace().flush();
  return 0;
}

int runGame(int argc, char** argv, const GameSetup& setup) {
  started();
  Options o;
  if (auto code = parseOptions(argc, argv, o)) return *code;
  if (!o.script.empty() && !o.headless) {
    std::fprintf(stderr, "pegdrop: --script needs --headless\n");
    return 2;
  }
  std::optional<Script> script;
  if (!o.script.empty()) {
    script.emplace();
    if (auto code = loadScript(o.script, *script)) return *code;
  }
  // Before anything of the player's is opened: a window nobody sees must not write to it.
  if (!o.headless) {
    if (std::string problem = displayProblem(); !problem.empty()) {
      std::fprintf(stderr, "pegdrop: no window can be opened: %s; use --headless to run without one\n",
                   problem.c_str());
      return 1;
    }
  }
  Engine engine;
  if (auto code = prepareEngine(engine, o, setup)) return *code;
  const std::string first = o.startScene.empty() ? "Init" : o.startScene;
  if (!engine.hasScene(first)) {
    std::fprintf(stderr, "pegdrop: --start-scene %s: there is no scene of that name\n", first.c_str());
    return 2;
  }
  engine.loadSceneNow(first);
  return o.headless ? runHeadless(engine, o, std::move(script)) : runWindowed(engine, o);
}

}  // namespace pd
