/*
 * Plays a table of match endings through the real program, one headless run per row, and judges
 * each run from its exit code and the trace it writes. A row names the script and level to load
 * and how often each closing panel and sound must appear. The trace is read back as a list of
 * events in file order. One pass over that list pairs the submission with the score text shown
 * before it, and the remaining checks count matching events.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "common/program.h"
#include "common/temp_dir.h"
#include "common/trace_events.h"

namespace {

// The example scripts of tests/scripts play whole matches to the platform's results. Each must
// reach the tally once and submit once, with the score the ledger gives at that moment, and
// hand that score to the platform's results.
struct Ending {
  const char* script;
  const char* level;
  // How many matching trace events the run must hold, so 0 demands that the panel or sound never
  // appears. A quit and a timeout both count as losses.
  int fever, wins, losses, winSound;
  const char* handOff;  // "return" after a confirmation, else "results"
};

// A file that cannot be opened yields no lines, so a lost trace shows up as counts of 0.
std::vector<pdtest::TraceEvent> events(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return pdtest::parseTrace(out);
}

int count(const std::vector<pdtest::TraceEvent>& trace, const nlohmann::json& fields) {
  return int(pdtest::where(trace, fields).size());
}

TEST(MatchScripts, EveryEndingReachesTheTallyAndSubmitsOnce) {
  const Ending endings[] = {
      {"won-fever", "finish-level", 1, 1, 0, 0, "return"},
      {"won-last-ball", "corner-level", 0, 1, 0, 1, "return"},
      {"lost-by-balls", "corner-level", 0, 0, 1, 0, "return"},
      {"lost-by-time", "corner-level", 0, 0, 1, 0, "results"},
      {"quit", "corner-level", 0, 0, 1, 0, "results"},
  };
  pdtest::TempDir dir;
  const std::string scripts = std::string(PEGDROP_SOURCE_DIR) + "/tests/scripts/";
  for (const Ending& e : endings) {
    const std::string trace = dir / (std::string(e.script) + ".jsonl");
    auto r = pdtest::runProgram(
        fmt::format("--headless --mute --seed 3 --level {}{}.json --script {}{}.txt --trace {}", scripts,
                    e.level, scripts, e.script, trace),
        120);
    // A failed run ends the whole test here, and the endings after it are not tried.
    ASSERT_EQ(r.code, 0) << e.script << ": " << r.err;
    const auto t = events(trace);

    std::smatch m;
    // The -1 marks a value not seen yet: a submission with no score text before it is compared
    // with -1.
    int submitted = -1, lastFinal = -1, submits = 0;
    for (const auto& l : t) {
      const std::string text = l.value("text", std::string());
      // The whole text must match, sign included: "Final Score: -250" gives -250, while other
      // texts leave the last value alone.
      if (std::regex_match(text, m, std::regex("Final Score: (-?[0-9]+)")))
        lastFinal = std::stoi(m[1]);
      if (pdtest::holds(l, {{"event", "platform"}, {"op", "submit"}})) {
        ++submits;
        submitted = l["score"].get<int>();
        // Compared inside the loop because a later text could still change lastFinal.
        EXPECT_EQ(submitted, lastFinal) << e.script << ": the final score of that moment";
      }
    }
    EXPECT_EQ(submits, 1) << e.script;
    EXPECT_EQ(count(t, {{"object", "gameoverPanel"}, {"active", true}}), 1) << e.script;
    EXPECT_EQ(count(t, {{"object", "extremeFeverPanel"}, {"active", true}}), e.fever) << e.script;
    EXPECT_EQ(count(t, {{"object", "winOutroPanel"}, {"active", true}}), e.wins) << e.script;
    EXPECT_EQ(count(t, {{"object", "loseOutroPanel"}, {"active", true}}), e.losses) << e.script;
    EXPECT_EQ(count(t, {{"event", "sfx"}, {"id", 16}}), e.winSound) << e.script;

    const int returns = count(t, {{"op", "return"}}), results = count(t, {{"op", "results"}});
    // The sum rules out both a missing hand-off and a double one; the branch below then checks
    // which kind it was.
    EXPECT_EQ(returns + results, 1) << e.script << ": one hand-off to the platform";
    // Made a string so that the characters are compared, not two pointers.
    if (std::string(e.handOff) == "results")
      EXPECT_EQ(count(t, {{"op", "results"}, {"score", submitted}}), 1) << e.script;
    else
      EXPECT_EQ(returns, 1) << e.script;
    std::string lastScene;
    for (const auto& l : t)
      if (pdtest::holds(l, {{"event", "scene"}})) lastScene = l["name"].get<std::string>();
    EXPECT_EQ(lastScene, "Platform") << e.script << ": the run ends on the platform's results";
  }
}

}  // namespace
