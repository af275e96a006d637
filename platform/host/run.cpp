#include "platform/host/run.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/file_read.h"
#include "platform/host/entry_rules.h"
#include "platform/host/game_facts.h"
#ifdef __EMSCRIPTEN__
#include "platform/browser/page.h"
#include "platform/host/browser_start.h"
#endif
#include "platform/host/recording.h"
#include "platform/host/replayable_options.h"
#include "platform/host/script.h"
#include "platform/host/start_clock.h"
#include "platform/host/verify.h"
#include "platform/host/window_loop.h"
#include "platform/tournament/match_random.h"
#include "platform/tournament/ticket.h"
#include "platform/tournament/ticket_signing.h"
#include "platform/tournament/tournament.h"

namespace pd {

namespace {
constexpr uint64_t kDefaultSeed = 20261222;
// Far above any script written by hand or by a tool (an hour's recording in a window is
// about 5 MB); bounds what a wrong file can cost.
constexpr size_t kMaxScriptBytes = 16 << 20;
// Comment lines a recording holds beside its commands: a header and its submitted scores.
constexpr size_t kRecordingCommentLines = 1000;

}  // namespace

std::optional<int> prepareEngine(Engine& engine, const Options& o, const GameSetup& setup) {
  if (!o.trace.empty())
    if (std::string err = engine.trace().openFile(o.trace, "--trace " + o.trace); !err.empty()) {
      std::fprintf(stderr, "pegdrop: --trace %s: cannot open the file for writing: %s\n", o.trace.c_str(),
                   err.c_str());
      return 2;
    }
  if (!o.log.empty())
    if (std::string err = engine.log().openFile(o.log, "--log " + o.log); !err.empty()) {
      std::fprintf(stderr, "pegdrop: --log %s: cannot open the file for writing: %s\n", o.log.c_str(),
                   err.c_str());
      return 2;
    }
  engine.log().echoToStdout(o.headless);
  // Headless runs leave the player's settings alone unless --prefs names a file, so that
  // every run starts from the same state.
  if (o.replaying && o.prefs.empty()) {
    if (std::string err = engine.prefs().openText(o.replayPrefs.empty() ? "{}" : o.replayPrefs); !err.empty())
      engine.log().warning("the recording's settings are unusable (" + err +
                           "); starting with empty settings");
  } else {
    const std::string prefs =
        !o.prefs.empty() ? o.prefs : (o.headless ? std::string() : Prefs::defaultPath());
    if (std::string err = engine.prefs().open(prefs); !err.empty()) {
      std::fprintf(stderr, "pegdrop: %s %s\n", o.prefs.empty() ? "preferences file" : "--prefs", err.c_str());
      return 2;
    }
  }
  engine.random().setSeed(o.seed.value_or(kDefaultSeed));
  engine.input().setEditor(o.editor);
#ifdef __EMSCRIPTEN__
  engine.input().setKeyboard(page::keyboardLikely());
#else
  engine.input().setKeyboard(true);  // a desktop program, in a window or not
#endif
  if (std::string err = installSubsystems(engine, o); !err.empty()) {
    std::fprintf(stderr, "pegdrop: %s\n", err.c_str());
    return 2;
  }
  if (setup) return setup(engine, o);
  return std::nullopt;
}

namespace {

enum class Mode { Play, Verify, Replay };

std::optional<int> readFile(const std::string& path, const char* what, std::string& out) {
  FileText file = readRegularFile(path, kMaxScriptBytes);
  if (!file.text) {
    std::fprintf(stderr, "pegdrop: %s %s: %s\n", what, path.c_str(), file.problem.c_str());
    return 2;
  }
  out = std::move(*file.text);
  return std::nullopt;
}

// The command line, over what o already holds.
std::optional<int> parseArgs(const std::vector<std::string>& args, Options& o) {
  std::vector<std::string> all{"pegdrop"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  return parseOptions(int(argv.size()), argv.data(), o);
}

// A recording's options, each read as the value of its name and never as a command line, then
// the command line over them.
std::optional<int> optionsOfRecording(const RecordingInfo& rec, const char* what, const std::string& path,
                                      const std::vector<std::string>& args, Options& o) {
  Options merged;
  for (auto& [name, value] : rec.options)
    if (std::string problem = setReplayableOption(name, value, merged); !problem.empty()) {
      std::fprintf(stderr, "pegdrop: %s %s: %s\n", what, path.c_str(), problem.c_str());
      return 2;
    }
  if (auto code = parseArgs(args, merged)) return code;
  for (auto& [name, file] : rec.inputs) {
    const std::string& given = name == "--level" ? merged.level : merged.soundsDir;
    if (given.empty())
      std::fprintf(stderr, "pegdrop: %s %s: the recorded run read %s %s; give it again to replay the run\n",
                   what, path.c_str(), name.c_str(), file.c_str());
  }
  o = std::move(merged);
  o.replaying = true;
  o.ticketLine = rec.ticket.value_or("");
  if (rec.prefs) o.replayPrefs = *rec.prefs;
  return std::nullopt;
}

// Reads and checks the whole script before anything runs; a bad line stops the program. A
// recording also brings the options and settings its run started with.
std::optional<int> loadScript(const std::string& path, const char* what, const std::vector<std::string>& args,
                              const RecordingBounds& bounds, Options& o, Script& script, RecordingInfo& rec) {
  std::string text;
  if (auto code = readFile(path, what, text)) return code;
  if (auto err = readRecordingInfo(text, rec)) {
    std::fprintf(stderr, "pegdrop: %s %s: %s\n", what, path.c_str(), err->c_str());
    return 2;
  }
  // A recording's commands are bounded before they take the memory, and its lines before they
  // take the time: a recorder writes a command a line and a few comments.
  if (rec.format) {
    const size_t lines = size_t(std::count(text.begin(), text.end(), '\n'));
    if (lines > bounds.commands() + kRecordingCommentLines) {
      std::fprintf(stderr, "pegdrop: %s %s: %zu lines, more than one match's recording holds\n", what,
                   path.c_str(), lines);
      return 2;
    }
  }
  if (auto err = parseScript(text, script, rec.format ? bounds.commands() : SIZE_MAX)) {
    std::fprintf(stderr, "%s (in %s)\n", err->message.c_str(), path.c_str());
    return 2;
  }
  if (!rec.format) return std::nullopt;
  // A recording may come from anyone: replaying it writes no file.
  for (const ScriptCommand& c : script.commands)
    if (c.verb == ScriptVerb::Screenshot) {
      std::fprintf(stderr, "pegdrop: %s %s: line %d: a recording cannot ask for screenshots\n", what,
                   path.c_str(), c.line);
      return 2;
    }
  if (auto code = optionsOfRecording(rec, what, path, args, o)) return code;
  if (auto err = checkRecordingBounds(script, float(o.dt), bounds)) {
    std::fprintf(stderr, "pegdrop: %s %s: %s\n", what, path.c_str(), err->c_str());
    return 2;
  }
  return std::nullopt;
}

// A headless run draws only for its screenshots.
bool asksForScreenshots(const std::optional<Script>& script) {
  return script && std::any_of(script->commands.begin(), script->commands.end(),
                               [](const ScriptCommand& c) { return c.name == "screenshot"; });
}

// The verifier's options: the tournament's key, when given, and its own clock.
std::optional<int> verifySettings(const Options& o, TicketKey& key, VerifySettings& out) {
  out.dev = o.dev;
  out.json = o.json;
  out.now = o.now ? *o.now : int64_t(std::time(nullptr));
  if (o.key.empty()) return std::nullopt;
  if (o.dev) {
    std::fprintf(stderr, "pegdrop: verify --key judges entries; --dev recordings are never one\n");
    return 2;
  }
  if (std::string problem = key.load(o.key); !problem.empty()) {
    std::fprintf(stderr, "pegdrop: --key %s: %s\n", o.key.c_str(), problem.c_str());
    return 2;
  }
  out.key = &key;
  return std::nullopt;
}

// A ticket file holds one line; anything else is refused before the game starts.
std::optional<int> readTicket(Options& o) {
  constexpr size_t kMaxTicketBytes = 1024;
  FileText file = readRegularFile(o.ticket, kMaxTicketBytes);
  MatchTicket t;
  std::optional<std::string> problem = file.text ? parseTicket(*file.text, t) : file.problem;
  if (problem) {
    std::fprintf(stderr, "pegdrop: --ticket %s: %s\n", o.ticket.c_str(), problem->c_str());
    return 2;
  }
  o.ticketLine = ticketText(t);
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
    engine.frame(events, runner ? runner->step(float(o.dt)) : float(o.dt));
  }
  engine.trace().flush();
  return 0;
}

int runGame(int argc, char** argv, const GameSetup& setup, const RecordingBounds& bounds) {
  markStart();
  std::vector<std::string> args(argv + 1, argv + argc);
#ifdef __EMSCRIPTEN__
  // A page has no command line: its address's parameters stand for one.
  if (auto code = startPage(args)) return *code;
#endif
  Mode mode = Mode::Play;
  std::string recording;
  if (!args.empty() && (args[0] == "verify" || args[0] == "replay")) {
    mode = args[0] == "verify" ? Mode::Verify : Mode::Replay;
    if (args.size() < 2 || args[1].rfind("-", 0) == 0) {
      std::fprintf(stderr, "pegdrop: %s takes a recording: pegdrop %s FILE [options]\n", args[0].c_str(),
                   args[0].c_str());
      return 2;
    }
    recording = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  Options o;
  if (auto code = parseArgs(args, o)) return *code;
  if (mode == Mode::Play && !o.script.empty() && !o.headless) {
    std::fprintf(stderr, "pegdrop: --script needs --headless\n");
    return 2;
  }
  std::optional<Script> script;
  RecordingInfo rec;
  const std::string scriptPath = mode == Mode::Play ? o.script : recording;
  if (!scriptPath.empty()) {
    script.emplace();
    const char* what = mode == Mode::Play ? "--script" : (mode == Mode::Verify ? "verify" : "replay");
    if (auto code = loadScript(scriptPath, what, args, bounds, o, *script, rec)) return *code;
    if (mode != Mode::Play && !rec.format) {
      std::fprintf(stderr, "pegdrop: %s %s: not a recording (its first line is not \"%s%d\")\n", what,
                   scriptPath.c_str(), kRecordingFirstLine, kRecordingFormat);
      return 2;
    }
  }
  VerifySettings verifying;
  TicketKey key;
  if (mode == Mode::Verify) {
    if (auto code = verifySettings(o, key, verifying)) return *code;
  } else if (o.dev || o.json || !o.key.empty() || o.now) {
    std::fprintf(stderr, "pegdrop: --dev, --json, --key and --now are options of pegdrop verify\n");
    return 2;
  }
  if (!o.ticket.empty()) {
    if (mode != Mode::Play) {
      std::fprintf(stderr, "pegdrop: --ticket: a recording carries its own ticket\n");
      return 2;
    }
    if (auto code = readTicket(o)) return *code;
  }
  if (mode != Mode::Play) {
    o.headless = mode == Mode::Verify;
    o.bot = false;  // the recording holds every input
  }
  // A recorded run names its seed, and both generators use it, so the header says it all.
  // A run against a tournament server records itself (in memory when not asked to): its entry
  // is that recording.
  const bool entries = !o.platformUrl.empty() && mode == Mode::Play;
  if ((!o.record.empty() || entries) && !o.seed) o.seed = freshRunSeed();
  // Before anything of the player's is opened: a window nobody sees must not write to it.
  if (!o.headless) {
    if (std::string problem = displayProblem(); !problem.empty()) {
      std::fprintf(stderr, "pegdrop: no window can be opened: %s; use --headless to run without one\n",
                   problem.c_str());
      return 1;
    }
  }

  // In a browser the frame loop goes on after runGame has returned: the engine is owned by the
  // function that ends the run.
  auto owned = std::make_shared<Engine>();
  Engine& engine = *owned;
  if (!o.record.empty() || o.replaying || entries) engine.trace().keepDigest(true);
  o.drawsNothing = o.headless && o.screenshot.empty() && !asksForScreenshots(script);
  if (auto code = prepareEngine(engine, o, setup)) return *code;
  if (mode == Mode::Verify) engine.log().echoToStdout(false);  // the verdict is the output
  const std::string first = o.startScene.empty() ? "Init" : o.startScene;
  if (!engine.hasScene(first)) {
    std::fprintf(stderr, "pegdrop: --start-scene %s: there is no scene of that name\n", first.c_str());
    return 2;
  }
  // A service, so that a host which serves downloads of the recording finds it.
  Recorder& recorder = engine.provide(std::make_unique<Recorder>());
  if (!o.record.empty() || entries) {
    if (std::string err = recorder.open(o.record, o, engine.prefs().text(), engine.service<GameFacts>());
        !err.empty()) {
      std::fprintf(stderr, "pegdrop: --record %s: %s\n", o.record.c_str(), err.c_str());
      return 2;
    }
    engine.journalObserver = [&recorder, &engine](const JournalFrame& f) {
      // Before this frame's events: the entry ends with the frame of its submission.
      if (auto* t = engine.service<Tournament>(); t && t->wantsEntry())
        t->sendEntry(recorder.snapshot(engine));
      recorder.frame(f);
    };
  }
  if (mode == Mode::Verify && !verifying.dev) {
    // Refused from its text alone: the replay of a recording that cannot count costs nothing.
    if (std::string problem = entryProblem(rec, *script, engine.service<GameFacts>()); !problem.empty())
      return verifyVerdict(nullptr, rec, recording, verifying, problem);
  }
  engine.loadSceneNow(first);
  auto end = [owned, recorded = &recorder, record = !o.record.empty(), verify = mode == Mode::Verify,
              bot = o.bot, rec, recording, verifying](int code) {
    Engine& engine = *owned;
    Recorder& recorder = *recorded;
    if (record) {
      recorder.finish(engine);
      engine.journalObserver = nullptr;
    }
    if (verify) code = verifyVerdict(&engine, rec, recording, verifying);
    // A file that was asked for and is not whole fails the run; each was reported as it failed.
    if (!engine.trace().fileProblem().empty() || !engine.log().fileProblem().empty() ||
        !recorder.problem().empty())
      return code ? code : 1;
    if (verify) return code;
    if (bot && code == 0) {
      const Tournament* t = engine.service<Tournament>();
      if (!t || t->submissions().empty()) {
        std::fprintf(stderr, "pegdrop: --bot: the run ended in the scene \"%s\" without a submitted score\n",
                     engine.sceneName().c_str());
        return 1;
      }
    }
    return code;
  };
  if (mode == Mode::Replay) return end(runReplayWindow(engine, o, std::move(*script)));
  if (o.headless) return end(runHeadless(engine, o, std::move(script)));
  return runWindowedThen(engine, o, end);
}

}  // namespace pd
