// Recorded matches, replayed by the program itself: the same trace byte for byte, and a
// verdict on the recorded score that a changed recording does not pass.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "common/program.h"
#include "common/read_file.h"
#include "common/temp_dir.h"
#include "common/trace_events.h"
#include "platform/engine/trace.h"

namespace {

using pdtest::readAll;

void write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Runs the program; returns its exit code, and its standard output in out when asked.
int run(const std::string& args, std::string* out = nullptr) {
  pdtest::ProgramResult r = pdtest::runProgram(args, 120);
  if (out) *out = r.out;
  return r.code;
}

// A whole match from the menu, aimed and fired by script lines alone.
std::string scriptedMatch() {
  std::string s = "frames 30\nclick ClickOnPlayButton\nwait 2.5\nclick ClickOnPlayMatch\nwait 4\n";
  for (int aim : {-60, -120, -75, -105, -90, -45, -135, -80, -100, -65, -115, -95, -85, -50, -130})
    s += fmt::format("aim {}\ntap 270 560\nwait 6\n", aim);
  return s + "wait 20\n";
}

// The text with its checksum made again, as a deliberate forger would.
std::string resealed(std::string text) {
  text.erase(text.rfind("# checksum "));
  return text + fmt::format("# checksum {:016x}\n", pd::digestOf(text));
}

struct Recorded {
  std::string recording, trace;
};

class Replay : public ::testing::Test {
 protected:
  pdtest::TempDir tmp;
  // Records a headless run made with these options, and keeps its trace.
  Recorded record(const std::string& name, const std::string& options) {
    const std::string r = tmp / (name + ".txt"), t = tmp / (name + ".jsonl");
    EXPECT_EQ(run(fmt::format("--headless {} --record {} --trace {}", options, r, t)), 0);
    return {readAll(r), readAll(t)};
  }
  std::string file(const std::string& name, const std::string& text) {
    write(tmp / name, text);
    return tmp / name;
  }
};

TEST_F(Replay, RecordedBotAndScriptedMatchesReplayToTheSameTrace) {
  const std::string script = file("match.txt", scriptedMatch());
  const std::pair<const char*, std::string> runs[] = {
      {"bot", "--bot --seed 3"},
      {"scripted", "--seed 5 --script " + script},
  };
  for (auto& [name, options] : runs) {
    Recorded r = record(name, options);
    ASSERT_NE(r.recording.find("\n# submitted 1 "), std::string::npos)
        << name << ": the match ends in a submission";
    const std::string again = tmp / (std::string(name) + "-again.jsonl");
    // The recording alone: its header brings the seed and the options back.
    EXPECT_EQ(
        run(fmt::format("--headless --script {} --trace {}", tmp / (std::string(name) + ".txt"), again)), 0);
    EXPECT_EQ(readAll(again), r.trace) << name;
  }
}

// A replay writes no files, so a picture taken while recording leaves no mark on the trace.
TEST_F(Replay, AScreenshotTakenWhileRecordingLeavesTheReplayTheSame) {
  const std::string shot = tmp / "menu.png";
  Recorded r = record("shot", "--seed 5 --script " +
                                  file("shot-script.txt", "frames 30\nscreenshot " + shot + "\nframes 5\n"));
  ASSERT_TRUE(std::filesystem::exists(shot));
  const std::string again = tmp / "shot-again.jsonl";
  EXPECT_EQ(run(fmt::format("--headless --script {} --trace {}", tmp / "shot.txt", again)), 0);
  EXPECT_EQ(readAll(again), r.trace);
}

TEST_F(Replay, VerifyPassesTheRecordingAndNoChangedCopy) {
  Recorded r = record("match", "--seed 5 --script " + file("match-script.txt", scriptedMatch()));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.recording, m, std::regex("\n# submitted 1 (\\d+)\n")));
  const std::string score = m[1];
  std::string out;
  // Aimed by script lines: a development recording.
  EXPECT_EQ(run("verify " + (tmp / "match.txt") + " --dev", &out), 0) << out;
  EXPECT_NE(out.find("final score " + score + "\n"), std::string::npos) << out;

  auto replace = [&](const std::string& from, const std::string& to) {
    std::string t = r.recording;
    size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, from.size(), to);
  };
  // The frame count of the third long wait, one frame shorter.
  const std::regex longFrames("\nframes (\\d{3,})\n");
  std::vector<std::string> waits;
  for (auto it = std::sregex_iterator(r.recording.begin(), r.recording.end(), longFrames);
       it != std::sregex_iterator(); ++it)
    waits.push_back((*it)[1]);
  ASSERT_GE(waits.size(), 3u);
  const std::string longWait = "\nframes " + waits[2] + "\n";
  const std::string shorter = fmt::format("\nframes {}\n", std::stoi(waits[2]) - 1);

  const std::pair<const char*, std::string> tampered[] = {
      {"an edit, checksum left", replace("\naim -75\n", "\naim -76\n")},
      {"a shot moved", resealed(replace("\naim -75\n", "\naim -76\n"))},
      {"a frame dropped", resealed(replace(longWait, shorter))},
      {"a better score", resealed(replace("# submitted 1 " + score, "# submitted 1 " + score + "0"))},
      {"cut short", r.recording.substr(0, r.recording.rfind('\n', r.recording.size() / 2) + 1)},
  };
  for (auto& [what, text] : tampered)
    EXPECT_EQ(run("verify " + file("t.txt", text) + " --dev", &out), 1) << what << "\n" << out;

  EXPECT_EQ(run("verify " + file("plain.txt", "frames 3\n")), 2) << "not a recording";
  EXPECT_EQ(run("verify " + (tmp / "missing.txt")), 2);
  EXPECT_EQ(run("verify " + tmp.path().string()), 2) << "a folder";
  EXPECT_EQ(run("verify " + file("bad.txt", "# pegdrop recording 1\nfly away\n")), 2);
  // Nothing in a recording makes a replay write a file.
  EXPECT_EQ(run("verify " +
                file("shot.txt", "# pegdrop recording 1\nscreenshot " + (tmp / "x.png") + "\nframes 2\n")),
            2);
  EXPECT_EQ(run("verify " +
                file("trace.txt", "# pegdrop recording 1\n# option --trace " + (tmp / "x") + "\nframes 2\n")),
            2);
  EXPECT_FALSE(std::filesystem::exists(tmp / "x.png") || std::filesystem::exists(tmp / "x"));
  EXPECT_EQ(run("verify"), 2);
}

// A recording's option is a value of its name, never more of a command line: no line of it
// names a file to write, whatever its checksum says, and a good recording writes nothing of the
// player's either.
TEST_F(Replay, NoLineOfARecordingWritesAFile) {
  Recorded r = record("bot", "--bot --seed 3");
  const std::string victim = tmp / "victim";
  const std::string hostile[] = {
      "# option --mute --log=" + victim,
      "# option --mute --trace " + victim,
      "# option --seed 3 --record=" + victim,
      "# option --editor --screenshot=" + victim + " --at=0",
      "# option --start-scene --prefs=" + victim,
      "# option --community-url x --data-dir=" + victim,
      "# option --platform-submit ok --log " + victim,
      "# option --log " + victim,
      "# option --record " + victim,
      "# option --level " + victim,
      "# option --sounds " + tmp.path().string(),
      "# option --script " + victim,
  };
  const size_t at = r.recording.find("# option ");
  ASSERT_NE(at, std::string::npos);
  for (const std::string& line : hostile) {
    const std::string path = file("hostile.txt", resealed(std::string(r.recording).insert(at, line + "\n")));
    for (const std::string& how : {"verify " + path, "--headless --script " + path}) {
      write(victim, "precious");
      std::string out;
      EXPECT_EQ(run(how, &out), 2) << line << "\n" << out;
      EXPECT_EQ(readAll(victim), "precious") << line;
    }
  }

  // The genuine recording, verified and replayed with every folder of the player's empty.
  const std::string home = tmp / "home";
  std::filesystem::create_directories(home);
  const std::string env = fmt::format("HOME={0} XDG_CONFIG_HOME={0}/c XDG_DATA_HOME={0}/d XDG_CACHE_HOME={0}/k", home);
  EXPECT_EQ(pdtest::runProgram("verify " + (tmp / "bot.txt"), 120, env).code, 0);
  EXPECT_EQ(pdtest::runProgram("--headless --script " + (tmp / "bot.txt"), 120, env).code, 0);
  EXPECT_TRUE(std::filesystem::is_empty(home));
}

// Verify runs a recording to its end: one that would run without end, or far longer than a
// match, or hold the file in one frame, is a bad file before its first frame.
TEST_F(Replay, AHostileRecordingIsRefusedBeforeItRuns) {
  const std::string head = "# pegdrop recording 1\n";
  std::string manyWaits, manyKeys;
  for (int i = 0; i < 100; ++i) manyWaits += "frames 10000000\n";
  for (int i = 0; i < 700'000; ++i) manyKeys += "key A\n";
  const std::pair<const char*, std::string> hostile[] = {
      {"a step of 0", "step 0\nwait 1\n"},
      {"a step too small", "step 1e-30\nwait 1\n"},
      {"frames without end", manyWaits},
      {"an hour's wait", "wait 3600\n"},
      {"a file of keys", manyKeys + "frames 1\n"},
      {"a frame of keys", manyKeys.substr(0, 5000 * 6) + "frames 1\n"},
  };
  for (auto& [what, text] : hostile) {
    std::string out;
    EXPECT_EQ(run("verify " + file("hostile.txt", head + text), &out), 2) << what << "\n" << out;
  }
}

TEST_F(Replay, TwoSeedsDealDifferentlyAndOneSeedTheSame) {
  const std::string toMatch =
      file("start.txt", "frames 30\nclick ClickOnPlayButton\nwait 2.5\nclick ClickOnPlayMatch\nwait 4\n");
  // The deal: the level laid out and the three boosters, as the trace shows them made.
  auto deal = [&](int seed) {
    const std::string t = tmp / "deal.jsonl";
    EXPECT_EQ(run(fmt::format("--headless --seed {} --script {} --trace {}", seed, toMatch, t)), 0);
    std::string level, boosters;
    bool drawn = false;
    for (const pdtest::TraceEvent& e : pdtest::parseTraceText(readAll(t))) {
      drawn = drawn || pdtest::holds(e, {{"event", "platform"}, {"op", "random"}});
      if (!pdtest::holds(e, {{"event", "spawn"}})) continue;
      const std::string object = e["object"].get<std::string>();
      if (drawn && level.empty()) level = object;
      if (object.ends_with("Booster")) boosters += object + " ";
    }
    EXPECT_FALSE(level.empty());
    EXPECT_EQ(std::count(boosters.begin(), boosters.end(), ' '), 3) << boosters;
    return level + ": " + boosters;
  };
  const std::string a = deal(21);
  EXPECT_EQ(deal(21), a);
  EXPECT_NE(deal(22), a);
}

}  // namespace
