// Runs one after another in one process, as a server verifying many recordings makes them:
// each must trace exactly as a fresh program does, so nothing of an earlier run may linger.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_scenes.h"
#include "app/scene_names.h"
#include "common/game_run.h"
#include "common/program.h"
#include "common/read_file.h"
#include "common/temp_dir.h"
#include "common/trace_events.h"
#include "core/match_state.h"
#include "platform/host/run.h"

namespace {

using pdtest::readAll;

// The first line where two traces differ, with its number; empty when they are the same.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream ia(a), ib(b);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool moreA = bool(std::getline(ia, la)), moreB = bool(std::getline(ib, lb));
    if (!moreA && !moreB) return "";
    if (moreA != moreB || la != lb)
      return fmt::format("line {}:\n  {}\n  {}", n, moreA ? la : "(end)", moreB ? lb : "(end)");
  }
}

// The whole program in this process, its standard output thrown away.
int runHere(const std::string& args) {
  std::vector<std::string> words{"pegdrop"};
  std::istringstream in(args);
  for (std::string w; in >> w;) words.push_back(w);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  std::fflush(stdout);
  const int saved = ::dup(1), null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  ::close(null);
  const int code = pd::runGame(int(argv.size()), argv.data(), pegdrop::registerGameScenes);
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  return code;
}

TEST(RepeatedRuns, EachRunInOneProcessTracesAsAFreshProgram) {
  pdtest::TempDir tmp;
  // Seed 1 loses and seed 2 wins with a fever finish; the first run turns vibration off in the
  // menu, a process-wide switch that a later run must find on again; the second ends with a
  // ball in flight and pegs hit, a shot whose end a later run must not inherit.
  {
    std::ofstream(tmp / "vibration-off.txt")
        << "frames 30\nclick DisplaySettingsPanel\nframes 40\nclick ClickOnHapticButton\nframes 5\n";
  }
  {
    // The bot's first presses of seed 3, to the frames after its first shot went.
    std::ofstream(tmp / "mid-shot.txt")
        << "frames 40\nmouse down 270 454\nframes 1\nmouse up 270 454\nframes 128\nmouse down 270 463\n"
           "frames 1\nmouse up 270 463\nframes 169\ntouch down 242.66667 620\nframes 1\n"
           "touch move 297.33334 620\nframes 1\ntouch up 297.33334 620\nframes 6\ntouch down 270 620\n"
           "frames 1\ntouch up 270 620\nframes 150\n";
  }
  const std::string runs[] = {"--seed 4 --script " + (tmp / "vibration-off.txt"),
                              "--seed 3 --script " + (tmp / "mid-shot.txt"), "--bot --seed 2", "--bot --seed 1",
                              "--bot --seed 2"};
  std::vector<std::string> fresh;
  for (size_t i = 0; i < std::size(runs); ++i) {
    const std::string trace = tmp / fmt::format("fresh-{}.jsonl", i), rec = tmp / fmt::format("rec-{}.txt", i);
    ASSERT_EQ(pdtest::runProgram(fmt::format("--headless {} --trace {} --record {}", runs[i], trace, rec), 120).code,
              0);
    fresh.push_back(readAll(trace));
  }
  ASSERT_FALSE(pdtest::where(pdtest::parseTraceText(fresh[2]), {{"event", "haptic"}}).empty())
      << "the match must vibrate to show the switch";
  ASSERT_FALSE(pdtest::where(pdtest::parseTraceText(fresh[1]), {{"object", "scoreUI"}, {"text", "345"}}).empty())
      << "the shot must have hit pegs";
  for (size_t i = 0; i < std::size(runs); ++i) {
    const std::string trace = tmp / fmt::format("here-{}.jsonl", i);
    ASSERT_EQ(runHere(fmt::format("--headless {} --trace {}", runs[i], trace)), 0);
    EXPECT_EQ(firstDifference(readAll(trace), fresh[i]), "") << "run " << i << ": " << runs[i];
  }
  // Verification, many recordings in one process: each verifies, again and again.
  for (int round = 0; round < 2; ++round)
    for (int i : {3, 2, 4})
      EXPECT_EQ(runHere(fmt::format("verify {}", tmp / fmt::format("rec-{}.txt", i))), 0) << round << " " << i;
}

TEST(RepeatedRuns, ANewGameSceneStartsEveryValueOfTheMatchAgain) {
  pdtest::GameRun run(2);
  run.options.bot = true;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.until(pegdrop::kGameScene));
  while (!pegdrop::MatchState::isScoreSubmitted && run.engine.time().time() < 200) run.frames(60);
  ASSERT_TRUE(pegdrop::MatchState::isScoreSubmitted);
  ASSERT_NE(pegdrop::MatchState::values, pegdrop::MatchValues{});
  // Every object of the new scene is made, the cannon and the booster bar included.
  run.engine.loadSceneNow(pegdrop::kGameScene);
  EXPECT_EQ(pegdrop::MatchState::values, pegdrop::MatchValues{});
}

}  // namespace
