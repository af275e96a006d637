#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "common/program.h"
#include "common/read_file.h"
#include "common/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Every number is checked whole: not a number, not finite or out of range stops the program
// with a message that names the option and its range.
TEST(Options, BadNumbersAreBadOptions) {
  struct Case {
    const char* args;
    const char* message;  // a piece of the message; null: a good option
  } cases[] = {
      {"--dt nan", "--dt: 'nan' is not a number of seconds in 0.0001..0.25"},
      {"--dt inf", "--dt: 'inf'"},
      {"--dt 0", "--dt: '0'"},
      {"--dt 1", "--dt: '1'"},
      {"--dt 0.25", nullptr},
      {"--seconds nan", "--seconds: 'nan' is not a number of seconds in 0..10000000"},
      {"--seconds -1", "--seconds: '-1'"},
      {"--seconds 1e300", "--seconds: '1e300'"},
      {"--at nan", "--at: 'nan'"},
      {"--frames abc", "--frames: 'abc' is not a whole number in 0..1000000000"},
      {"--frames 1.5", "--frames: '1.5'"},
      {"--frames -3", "--frames: '-3'"},
      {"--frames 0", nullptr},
      {"--seed -1", "--seed: '-1' is not a whole number in 0..18446744073709551615"},
      {"--seed 18446744073709551616", "--seed: '18446744073709551616'"},
      {"--seed 1e23", "--seed: '1e23'"},
      {"--seed 0x10", "--seed: '0x10'"},
      {"--seed 18446744073709551615", nullptr},
      {"--platform-submit fail:", "--platform-submit: must be ok, none, server or fail:REASON"},
      {"--platform-submit fail:\\ ", "--platform-submit"},
      {"--platform-submit fail:closed", nullptr},
      {"--window 99999999999x960", "--window: must be WxH with W in 90..8192"},
      {"--window 540x960x2", "--window"},
      {"--window 540x960", nullptr},
  };
  for (const Case& c : cases) {
    const bool limited = std::string(c.args).find("--frames") != std::string::npos;
    auto r = pdtest::runProgram(fmt::format("--headless {} {}", limited ? "" : "--frames 2", c.args));
    if (!c.message) {
      EXPECT_EQ(r.code, 0) << c.args << ": " << r.err;
      continue;
    }
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << " -> " << r.err;
  }
}

// A FIFO would hang the start, a device would fill the memory, and a device given as the
// settings file would be renamed and replaced.
TEST(Options, WhatIsNotAFileIsRefusedAtStart) {
  pdtest::TempDir dir;
  const std::string fifo = dir / "fifo", folder = dir / "folder";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(folder);
  const std::pair<std::string, std::string> cases[] = {
      {"--prefs " + fifo, "--prefs " + fifo + ": is a FIFO, not a file"},
      {"--prefs " + folder, "is a folder, not a file"},
      {"--level " + fifo, "is a FIFO, not a file"},
      {"--level /dev/zero", "--level /dev/zero: is a device, not a file"},
      {"--script " + fifo, "is a FIFO, not a file"},
      {"--script /dev/zero", "--script /dev/zero: is a device, not a file"},
  };
  for (const auto& [args, message] : cases) {
    auto r = pdtest::runProgram("--headless --frames 2 " + args, 20);
    EXPECT_EQ(r.code, 2) << args << ": " << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << args << " -> " << r.err;
  }
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  EXPECT_EQ(fs::status(folder).type(), fs::file_type::directory);
  EXPECT_FALSE(fs::exists(folder + ".corrupt"));
}

// An output named as an input would overwrite it once the run had read it.
TEST(Options, AnOutputThatIsAnInputIsRefusedAndTheInputKept) {
  pdtest::TempDir dir;
  const std::string script = dir / "script.txt", prefs = dir / "prefs.json", link = dir / "link.txt";
  std::ofstream(script) << "frames 2\n";
  std::ofstream(prefs) << "{}";
  fs::create_symlink(script, link);
  const std::pair<std::string, std::string> cases[] = {
      {"--script " + script + " --trace " + script, "--trace: " + script + " is the --script file this run reads"},
      {"--script " + script + " --log " + link, "--log: " + link + " is the --script file"},
      {"--script " + script + " --record " + dir / "./script.txt", "is the --script file"},
      {"--prefs " + prefs + " --trace " + prefs, "is the --prefs file"},
  };
  for (const auto& [args, message] : cases) {
    auto r = pdtest::runProgram("--headless " + args, 20);
    EXPECT_EQ(r.code, 2) << args << ": " << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << args << " -> " << r.err;
  }
  EXPECT_EQ(pdtest::readAll(script), "frames 2\n");
  EXPECT_EQ(pdtest::readAll(prefs), "{}");
}

// An invisible window would still write the player's settings and journal.
// Neither with no display found nor with a driver asked for that draws into memory.
TEST(Options, WithoutADisplayAWindowedRunStopsWithAHint) {
  for (const char* driver : {"-u SDL_VIDEODRIVER", "SDL_VIDEODRIVER=dummy", "SDL_VIDEODRIVER=offscreen"}) {
    pdtest::TempDir dir;
    auto r = pdtest::runProgram("--frames 30", 20,
                                fmt::format("-u DISPLAY -u WAYLAND_DISPLAY {} XDG_CONFIG_HOME={} XDG_DATA_HOME={}",
                                            driver, dir / "config", dir / "data"));
    EXPECT_EQ(r.code, 1) << driver << ": " << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "config")) << driver << ": nothing of the player's is touched";
    EXPECT_FALSE(fs::exists(dir / "data")) << driver;
  }
}

}  // namespace
