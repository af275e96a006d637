// The game killed at random moments while it writes its settings and its match journal: the
// files always open again, every value set before the last completed frame is on disk, and
// every score the platform confirmed is in the journal. The moments follow each run's own
// progress (the length of its trace), so a loaded machine moves the kills with the runs, and
// the kills stop at a time budget once enough are done, so a slow machine does not time out.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/temp_dir.h"
#include "platform/engine/engine.h"
#include "platform/tournament/journal.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// In the menu's settings: both volume sliders dragged slowly from left to right, so every frame
// stores a value unlike the ones before, and the vibration switch flipped; then three matches
// given up at once, each score submitted and confirmed.
std::string workload() {
  std::string s = "wait 0.5\nclick DisplaySettingsPanel\nwait 0.6\n";
  for (int y : {491, 577}) {  // the music and the sound slider, in window pixels
    s += fmt::format("touch down 100 {}\nframes 1\n", y);
    for (int x = 101; x <= 450; ++x) s += fmt::format("touch move {} {}\nframes 1\n", x, y);
    s += fmt::format("touch up 450 {}\nframes 1\n", y);
  }
  for (int i = 0; i < 20; ++i) s += "click ClickOnHapticButton\nframes 1\n";
  s += "click CloseSettingsPanel\nwait 0.6\nclick ClickOnPlayButton\nwait 2\n";
  for (int m = 0; m < 3; ++m)
    s += "click ClickOnPlayMatch\nwait 3.2\nclick ClickOnQuitButton\nwait 1\nclick ClickOnConfirmQuitButton\n"
         "wait 4\nclick ClickOnSubmitButton\nwait 4\nclick ClickOnContinue\nwait 1\n";
  return s;
}

// What a run's trace says it did, from its complete lines.
struct RunRecord {
  int64_t lastFrame = 0;
  struct Set {
    int64_t frame;
    std::string key;
    json value;
  };
  std::vector<Set> sets;
  struct Confirmed {
    int64_t match;
    int32_t score;
  };
  std::vector<Confirmed> confirmed;
};

RunRecord readTrace(const std::string& path) {
  RunRecord r;
  std::ifstream in(path);
  int64_t match = 0;
  int32_t submitted = 0;
  for (std::string line; std::getline(in, line);) {
    json j = json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) continue;  // the line the kill cut short
    r.lastFrame = std::max(r.lastFrame, j.value("frame", int64_t(0)));
    const std::string ev = j.value("event", "");
    if (ev == "prefs") r.sets.push_back({j["frame"], j["key"], j["value"]});
    if (ev != "platform") continue;
    const std::string op = j.value("op", "");
    if (op == "match") match = j["match"];
    if (op == "submit") submitted = j["score"];
    if (op == "success") r.confirmed.push_back({match, submitted});
  }
  return r;
}

bool sameValue(const json& stored, const json& traced) {
  return std::abs(stored.get<double>() - traced.get<double>()) < 1e-6;
}

pid_t start(const std::vector<std::string>& args) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execv(argv[0], argv.data());
    std::_Exit(127);
  }
  return pid;
}

int kills() {
  const char* n = std::getenv("PEGDROP_KILLS");
  return n ? std::max(1, std::atoi(n)) : 150;
}

// Past this, the kills stop once kMinKills are done: well inside the test's timeout.
constexpr auto kBudget = std::chrono::seconds(120);
constexpr int kMinKills = 30;

uintmax_t sizeOf(const std::string& path) {
  std::error_code ec;
  const uintmax_t n = fs::file_size(path, ec);
  return ec ? 0 : n;
}

// Kills pid once its trace holds `bytes` (at once for 0), unless the run ends first; returns
// its wait status.
int killAt(pid_t pid, const std::string& trace, uintmax_t bytes) {
  int status = 0;
  while (bytes > 0 && sizeOf(trace) < bytes) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return status;
}

// A moment of a run: most by its progress, some in its start before the first frame is traced.
struct Moments {
  uintmax_t traceBytes;
  std::chrono::microseconds startUp;
  std::mt19937 rng{20261224};
  void kill(pid_t pid, const std::string& trace, int& status) {
    if (rng() % 8 == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(
          std::uniform_int_distribution<int64_t>(0, startUp.count())(rng)));
      status = killAt(pid, trace, 0);
    } else {
      status = killAt(pid, trace, std::uniform_int_distribution<uintmax_t>(1, traceBytes)(rng));
    }
  }
};

// A whole run; returns how long it took to the first line of its trace.
std::chrono::microseconds wholeRun(const std::vector<std::string>& args, const std::string& trace) {
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = start(args);
  auto firstLine = std::chrono::steady_clock::duration::zero();
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (firstLine == firstLine.zero() && sizeOf(trace) > 0) firstLine = std::chrono::steady_clock::now() - t0;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return std::chrono::duration_cast<std::chrono::microseconds>(firstLine);
}

TEST(StorageUnderKills, SettingsAndJournalSurviveAKillAtAnyMoment) {
  pdtest::TempDir dir;
  const std::string script = dir / "workload.txt", prefs = dir / "prefs.json", data = dir / "data";
  const std::string journalPath = (fs::path(data) / "journal.sqlite").string();
  std::ofstream(script) << workload();
  auto args = [&](int run) {
    return std::vector<std::string>{PEGDROP_BINARY, "--headless",
                                    "--script",     script,
                                    "--prefs",      prefs,
                                    "--data-dir",   data,
                                    "--seed",       std::to_string(run + 1),
                                    "--trace",      dir / fmt::format("run-{}.jsonl", run)};
  };

  // A whole run first: it must confirm scores, and its trace measures the runs' progress.
  const std::string fullTrace = dir / "run-0.jsonl";
  Moments moments{.traceBytes = 0, .startUp = wholeRun(args(0), fullTrace)};
  ASSERT_FALSE(HasFailure());
  moments.traceBytes = sizeOf(fullTrace);
  const RunRecord full = readTrace(fullTrace);
  ASSERT_EQ(full.confirmed.size(), 3u) << "the workload confirms three scores";
  ASSERT_GT(full.sets.size(), 500u) << "the workload stores a value in most frames of its start";

  const auto began = std::chrono::steady_clock::now();
  int killedMidway = 0, status = 0, runs = 0;
  for (int run = 1; run <= kills(); ++run) {
    if (run > kMinKills && std::chrono::steady_clock::now() - began > kBudget) break;
    ++runs;
    pid_t pid = start(args(run));
    moments.kill(pid, dir / fmt::format("run-{}.jsonl", run), status);
    killedMidway += WIFSIGNALED(status);
    const RunRecord r = readTrace(dir / fmt::format("run-{}.jsonl", run));
    fs::remove(dir / fmt::format("run-{}.jsonl", run));

    // The settings open whole, never set aside.
    pd::Engine e;
    ASSERT_EQ(e.prefs().open(prefs), "") << "run " << run;
    for (const auto& l : e.log().entries())
      ASSERT_EQ(l.level, pd::LogLevel::Info) << "run " << run << ": " << l.text;
    for (const auto& f : fs::directory_iterator(dir.path()))
      ASSERT_EQ(f.path().string().find(".corrupt"), std::string::npos) << f.path();

    // A frame is complete once a later one has begun; values set before the first frame are
    // written at its end.
    const int64_t completed = r.lastFrame - 1;
    std::map<std::string, std::vector<RunRecord::Set>> byKey;
    for (const auto& s : r.sets) byKey[s.key].push_back(s);
    for (const auto& [key, sets] : byKey) {
      std::optional<size_t> due;
      for (size_t i = 0; i < sets.size(); ++i)
        if (std::max<int64_t>(sets[i].frame, 1) <= completed) due = i;
      if (!due) continue;
      ASSERT_TRUE(e.prefs().hasKey(key)) << "run " << run << ": " << key;
      const json stored = e.prefs().getFloat(key);
      bool found = false;  // the due value, or one set after it that also reached the disk
      for (size_t i = *due; i < sets.size(); ++i) found = found || sameValue(stored, sets[i].value);
      EXPECT_TRUE(found) << "run " << run << ": " << key << " is " << stored << ", set to "
                         << sets[*due].value << " in frame " << sets[*due].frame << " of " << r.lastFrame;
    }

    // Every confirmed score of the run is in the journal.
    pd::MatchJournal j;
    ASSERT_EQ(j.open(journalPath), "") << "run " << run;
    auto entries = j.recent(1 << 20);
    for (const auto& c : r.confirmed) {
      bool in = false;
      for (const auto& en : entries)
        in = in || (en.runSeed == uint64_t(run + 1) && en.match == c.match && en.score == c.score);
      EXPECT_TRUE(in) << "run " << run << ": the confirmed score " << c.score << " of match " << c.match
                      << " is not in the journal";
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(killedMidway, runs / 2) << "most runs are cut short, not left to end";
  std::printf("%d runs, %d killed midway, in %.0f s\n", runs, killedMidway,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
}

// Two games on one settings file, both dragging sliders, each killed at a moment of its own:
// a reader beside them never finds the file empty or cut short, and it opens whole after.
TEST(StorageUnderKills, TwoProcessesOnOneSettingsFileNeverLeaveItBroken) {
  pdtest::TempDir dir;
  const std::string script = dir / "workload.txt", prefs = dir / "prefs.json";
  std::ofstream(script) << workload();
  auto args = [&](int who) {
    return std::vector<std::string>{PEGDROP_BINARY, "--headless", "--script", script, "--prefs", prefs,
                                    "--data-dir", dir / fmt::format("data-{}", who), "--trace",
                                    dir / fmt::format("run-{}.jsonl", who)};
  };
  Moments moments{.traceBytes = 0, .startUp = wholeRun(args(0), dir / "run-0.jsonl")};
  ASSERT_FALSE(HasFailure());
  moments.traceBytes = sizeOf(dir / "run-0.jsonl");

  std::atomic<bool> reading{true};
  std::atomic<int> reads{0}, broken{0};
  std::thread reader([&] {
    while (reading) {
      std::ifstream in(prefs);
      if (!in) continue;
      std::stringstream text;
      text << in.rdbuf();
      ++reads;
      if (!json::parse(text.str(), nullptr, false).is_object()) ++broken;
    }
  });
  for (int round = 0; round < 4; ++round) {
    pid_t a = start(args(1)), b = start(args(2));
    int status = 0;
    moments.kill(a, dir / "run-1.jsonl", status);
    moments.kill(b, dir / "run-2.jsonl", status);
  }
  reading = false;
  reader.join();
  EXPECT_EQ(broken, 0) << "of " << reads << " reads";

  pd::Engine e;
  ASSERT_EQ(e.prefs().open(prefs), "");
  for (const auto& l : e.log().entries()) EXPECT_EQ(l.level, pd::LogLevel::Info) << l.text;
  for (const auto& f : fs::directory_iterator(dir.path()))
    EXPECT_NE(f.path().extension(), ".tmp") << f.path() << ": the killed runs' temporaries are gone";
}

}  // namespace
