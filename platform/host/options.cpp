#include "platform/host/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>

namespace pd {

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
  CLI::App app{
      "pegdrop: fire balls through pegs, clear the orange ones before the clock runs out.\n"
      "  pegdrop verify FILE   replay a recording headless and check its submitted score\n"
      "  pegdrop replay FILE   watch a recording in the window"};
  app.set_help_flag("-h,--help", "Show this help and exit");
  app.option_defaults()->always_capture_default();

  app.add_flag("--headless", o.headless, "No window and no audio device; fixed frame step");
  app.add_option("--dt", o.dt, "Headless frame step in seconds")->check(CLI::Range(1e-4, 1.0));
  app.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
  app.add_option("--seconds", o.seconds, "Stop after S seconds of real time")->check(CLI::NonNegativeNumber);
  app.add_option("--script", o.script, "Run this script of input commands (headless)")
      ->check(CLI::ExistingFile);
  app.add_option("--seed", o.seed, "Seed of the match and effect generators");
  app.add_flag("--editor", o.editor, "Turn the development keys on");
  app.add_option("--start-scene", o.startScene, "Open this scene first instead of Init");
  app.add_flag("--bot", o.bot, "Let a bot play");
  app.add_option("--record", o.record, "Write the run's input as a script that replays it");

  app.add_option("--prefs", o.prefs, "Preferences file");
  app.add_option("--log", o.log, "Also write the log to this file");
  app.add_option("--trace", o.trace, "Write the trace (JSON lines) to this file");
  app.add_option("--data-dir", o.dataDir, "Folder of the match journal and the push inbox");

  std::string window;
  app.add_option("--window", window, "Window size WxH, e.g. 540x960");
  app.add_flag("--fullscreen", o.fullscreen, "Full screen");
  app.add_option("--screenshot", o.screenshot, "Write a screenshot (PNG) to this file");
  app.add_option("--at", o.screenshotAt, "Real time of the --screenshot, in seconds")
      ->check(CLI::NonNegativeNumber);

  app.add_flag("--mute", o.mute, "No sound");
  app.add_option("--sounds", o.soundsDir, "Folder of sound files that replace clips by number")
      ->check(CLI::ExistingDirectory);
  app.add_option("--level", o.level, "Lay out this level file")->check(CLI::ExistingFile);

  app.add_option("--platform-submit", o.platformSubmit,
                 "How score submissions are answered: ok, none or fail:REASON")
      ->check([](const std::string& v) {
        return (v == "ok" || v == "none" || v.rfind("fail:", 0) == 0)
                   ? std::string()
                   : std::string("must be ok, none or fail:REASON");
      });
  app.add_option("--push", o.push, "Push messaging: available or unavailable:STATUS")
      ->check([](const std::string& v) {
        return (v == "available" || (v.rfind("unavailable:", 0) == 0 && v.size() > 12))
                   ? std::string()
                   : std::string("must be available or unavailable:STATUS");
      });
  app.add_option("--push-requests", o.pushRequests, "How push requests end: complete, cancel or fail")
      ->check(CLI::IsMember({"complete", "cancel", "fail"}));
  app.add_option("--community-url", o.communityUrl, "The community invitation link");

  try {
    app.parse(argc, argv);
    if (!window.empty()) {
      int w = 0, h = 0;
      char extra = 0;
      if (std::sscanf(window.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 90 || h < 160 || w > 8192 ||
          h > 8192)
        throw CLI::ValidationError("--window",
                                   "must be WxH with W in 90..8192 and H in 160..8192, e.g. 540x960");
      o.windowWidth = w;
      o.windowHeight = h;
    }
  } catch (const CLI::CallForHelp& e) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "pegdrop: %s\nRun pegdrop --help for the options.\n", e.what());
    return 2;
  }
  return std::nullopt;
}

}  // namespace pd
