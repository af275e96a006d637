/*
 * Declares the options on a parser, binds them to the caller's Options and turns the outcome into
 * an exit code or a go-ahead. Numbers are taken as text and go through the strict readers, not the
 * parser's own conversions. Values are written into the Options while parsing runs, so after an
 * error it may be partly filled. Checks that involve several options, and the window size, come
 * after the parse but inside the same try block, so they are reported like any other bad option.
 */
#include "platform/host/options.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "platform/engine/time.h"
#include "platform/tournament/platform_client.h"
#include "platform/tournament/player_name.h"
#include "platform/host/option_values.h"

namespace pd {

namespace {

// A number option; set receives the checked value.
template <class T>
CLI::Option* addNumber(CLI::App& app, const std::string& name, T lo, T hi, const char* what,
                       std::function<void(T)> set, const std::string& help) {
  // The parser runs this lambda later, during parse, when addNumber has long returned, so it
  // copies the name, the bounds and the setter. Only the pointer what is copied, not its text, so
  // callers must pass text that lives as long as the parser, as the literals below do. The type T
  // picks the reader: double goes to realIn, int64_t to wholeIn and uint64_t to unsignedIn.
  auto check = [name, lo, hi, what, set](const std::string& text) {
    std::optional<T> v;
    if constexpr (std::is_floating_point_v<T>)
      v = realIn(text, lo, hi);
    else if constexpr (std::is_signed_v<T>)
      v = wholeIn(text, lo, hi);
    else
      v = unsignedIn(text, lo, hi);
    // ValidationError is a ParseError, so it ends in the last catch of parseOptions with exit code
    // 2. For example, --frames 5x reports that '5x' is not a whole number in 0..1000000000.
    if (!v) throw CLI::ValidationError(name, fmt::format("'{}' is not {} in {}..{}", text, what, lo, hi));
    set(*v);
  };
  // Registered as a string option so that the text reaches check unconverted.
  return app.add_option_function<std::string>(name, check, help);
}

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
  CLI::App app{
      "pegdrop: fire balls through pegs, clear the orange ones before the clock runs out.\n"
      "  pegdrop verify FILE   replay a recording headless and check its submitted score\n"
      "  pegdrop replay FILE   watch a recording in the window"};
  app.set_help_flag("-h,--help", "Show this help and exit");
  // Makes the help show the value a bound field holds now as its default. It applies to options
  // added afterwards, so it must come before them.
  app.option_defaults()->always_capture_default();

  app.add_flag("--headless", o.headless, "No window and no audio device; fixed frame step");
  // Above the engine's longest frame the step would be cut short and the run's clock with it.
  addNumber<double>(
      app, "--dt", 1e-4, Time::kMaxFrameDelta, "a number of seconds", [&o](double v) { o.dt = v; },
      "Headless frame step in seconds (default 1/60)")
      ->type_name("SECONDS");
  addNumber<int64_t>(
      app, "--frames", 0, kMaxFrames, "a whole number", [&o](int64_t v) { o.frames = v; },
      "Stop after N frames")
      ->type_name("N");
  addNumber<double>(
      app, "--seconds", 0, kMaxSeconds, "a number of seconds", [&o](double v) { o.seconds = v; },
      "Stop after S seconds of real time")
      ->type_name("S");
  // ExistingFile is tested during the parse, so a missing script is refused before anything is
  // run.
  app.add_option("--script", o.script, "Run this script of input commands (headless)")
      ->check(CLI::ExistingFile);
  // The seed uses the whole unsigned 64-bit range; passing it through int64_t or double would lose
  // values, so it has its own reader type.
  addNumber<uint64_t>(
      app, "--seed", 0, UINT64_MAX, "a whole number", [&o](uint64_t v) { o.seed = v; },
      "Seed of the match and effect generators")
      ->type_name("N");
  app.add_flag("--editor", o.editor, "Turn the development keys on");
  app.add_option("--start-scene", o.startScene, "Open this scene first instead of Init");
  app.add_flag("--bot", o.bot, "Let a bot play");
  app.add_option("--record", o.record, "Write the run's input as a script that replays it");
  app.add_option("--ticket", o.ticket, "A tournament's match ticket: the first match plays its seed")
      ->type_name("FILE");

  app.add_option("--prefs", o.prefs, "Preferences file");
  app.add_option("--log", o.log, "Also write the log to this file");
  app.add_option("--trace", o.trace, "Write the trace (JSON lines) to this file");
  app.add_option("--data-dir", o.dataDir, "Folder of the match journal and the push inbox");

  // Kept as text until the parse is over, because one value fills two fields of the Options.
  std::string window;
  app.add_option("--window", window, "Window size WxH, e.g. 540x960");
  app.add_flag("--fullscreen", o.fullscreen, "Full screen");
  app.add_option("--screenshot", o.screenshot, "Write a screenshot (PNG) to this file");
  addNumber<double>(
      app, "--at", 0, kMaxSeconds, "a number of seconds", [&o](double v) { o.screenshotAt = v; },
      "Real time of the --screenshot, in seconds")
      ->type_name("S");

  app.add_flag("--mute", o.mute, "No sound");
  app.add_option("--sounds", o.soundsDir, "Folder of sound files that replace clips by number")
      ->check(CLI::ExistingDirectory);
  app.add_option("--audio-out", o.audioOut, "Write the sound to this WAV file instead of playing it")
      ->type_name("FILE.wav");
  app.add_option("--level", o.level, "Lay out this level file")->check(CLI::ExistingFile);

  app.add_flag("--dev", o.dev, "verify: a development recording (any option and script input, no ticket)");
  app.add_flag("--json", o.json, "verify: print the verdict as one JSON object");
  app.add_option("--key", o.key, "verify: the tournament's key file; only a valid ticket's match is an entry")
      ->type_name("FILE");
  // Half the int64_t range leaves room: adding another time of up to that size cannot overflow.
  addNumber<int64_t>(
      app, "--now", 0, INT64_MAX / 2, "a whole number of seconds", [&o](int64_t v) { o.now = v; },
      "verify: check ticket expiry at this time (seconds since 1970) instead of the clock")
      ->type_name("SECONDS");
  // The parser takes an empty string from a check as success and other text as the error message,
  // which is just what the problem checkers return. This check also accepts "server", the value
  // that --platform-url sets below.
  app.add_option("--platform-submit", o.platformSubmit,
                 "How score submissions are answered: ok, none or fail:REASON")
      ->check([](const std::string& v) { return platformSubmitProblem(v); });
  app.add_option("--push", o.push, "Push messaging: available or unavailable:STATUS")
      ->check([](const std::string& v) { return pushProblem(v); });
  app.add_option("--push-requests", o.pushRequests, "How push requests end: complete, cancel or fail")
      ->check([](const std::string& v) { return pushRequestsProblem(v); });
  app.add_option("--community-url", o.communityUrl, "The community invitation link");
  app.add_option("--platform-url", o.platformUrl,
                 "A tournament server (http://HOST:PORT): Play match takes its ticket, the score goes there as an entry")
      ->check([](const std::string& v) { return platformUrlProblem(v); });
  app.add_option("--player", o.player, "The player's name on the tournament server's leaderboard (default: one made once and kept in the data folder)")
      ->check([](const std::string& v) { return playerNameProblem(v); });

  try {
    app.parse(argc, argv);
    // An output never overwrites a file the run reads, under another name or through a link.
    using Named = std::pair<const char*, const std::string*>;
    // Compares five outputs with four inputs, pair by pair. With --script run.txt, giving --record
    // ./run.txt stops here, since both paths lead to one file.
    for (const auto& [outName, out] : {Named{"--record", &o.record}, Named{"--trace", &o.trace},
                                       Named{"--log", &o.log}, Named{"--screenshot", &o.screenshot},
                                       Named{"--audio-out", &o.audioOut}})
      for (const auto& [inName, in] : {Named{"--script", &o.script}, Named{"--level", &o.level},
                                       Named{"--ticket", &o.ticket}, Named{"--prefs", &o.prefs}}) {
        // With an error code, equivalent returns false instead of throwing when it cannot compare
        // the paths, so an output that does not exist yet is no obstacle.
        std::error_code ec;
        if (!out->empty() && !in->empty() && std::filesystem::equivalent(*out, *in, ec))
          throw CLI::ValidationError(outName, fmt::format("{} is the {} file this run reads", *out, inName));
      }
    // A server's answers come as input; a recording of the run says so and replays them.
    if (!o.platformUrl.empty()) o.platformSubmit = "server";
    // Without --window the width and height keep what the caller had put in the Options.
    if (!window.empty()) {
      auto size = windowSizeOf(window);
      if (!size) throw CLI::ValidationError("--window", kWindowUsage);
      o.windowWidth = size->width;
      o.windowHeight = size->height;
    }
  } catch (const CLI::CallForHelp& e) {
    // CallForHelp derives from ParseError, so its catch has to stand before the general one;
    // otherwise --help would end as an error with exit code 2.
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "pegdrop: %s\nRun pegdrop --help for the options.\n", e.what());
    return 2;
  }
  // An empty result, unlike exit code 0, tells the caller to go on with the run.
  return std::nullopt;
}

}  // namespace pd
