/*
 * Gives small handmade traces, one JSON object a line, to soak::checkTrace and looks at the
 * problems it returns; an empty list means a sound match. The fault tests copy one sound trace,
 * change a line or two by index and join the lines into a stream for the checker. Those indexes
 * count from 0 in soundMatch, so a line added or moved there shifts the edits made elsewhere. The
 * last test puts a trace of the real game through the same checks.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "soak/trace_checks.h"

namespace {

// The rest must be ready JSON members without the outer braces. The one time given serves as both
// game time and real time: line(20, 3, ...) starts with
// "frame":20,"time":3.000000,"realtime":3.000000.
std::string line(int frame, double time, const std::string& rest) {
  return "{\"frame\":" + std::to_string(frame) + ",\"time\":" + std::to_string(time) +
         ",\"realtime\":" + std::to_string(time) + "," + rest + "}\n";
}

// A sound match in few lines: one ball made and removed, the panel, one submission answered.
std::vector<std::string> soundMatch() {
  // By index, 3 makes the ball and 5 removes it, 8 shows the panel, 9 submits and 10 is the
  // answer. The ball counts at 4 and 6 agree with the lines before them.
  return {
      line(0, 0, R"("event":"scene","name":"Init")"),
      line(10, 0.2, R"("event":"platform","op":"match","match":1,"seed":7)"),
      line(10, 0.2, R"("event":"scene","name":"Game")"),
      line(20, 3, R"("event":"spawn","object":"Ball","tag":"Ball")"),
      line(20, 3, R"("event":"log","level":"info","text":"ballsInScene: 1")"),
      line(30, 5, R"("event":"destroy","object":"Ball","tag":"Ball")"),
      line(30, 5, R"("event":"log","level":"info","text":"ballsInScene: 0")"),
      line(31, 5, R"("event":"text","object":"remainingBallsUI","text":"5")"),
      line(40, 90, R"("event":"active","object":"gameoverPanel","active":true)"),
      line(41, 90, R"("event":"platform","op":"submit","score":120)"),
      line(45, 91, R"("event":"platform","op":"success")"),
      line(50, 95, R"("event":"scene","name":"Platform")"),
  };
}

std::vector<std::string> check(const std::vector<std::string>& lines, const soak::Limits& limits = {}) {
  std::string text;
  for (const auto& l : lines) text += l;
  std::istringstream in(text);
  return soak::checkTrace(in, limits);
}

TEST(TraceChecks, ASoundMatchPasses) {
  // Comparing whole lists makes a failure print the problems found.
  EXPECT_EQ(check(soundMatch()), std::vector<std::string>{});
}

// A platform that never answers: the game hands the score to the results itself, and the
// warning the run was expected to write is allowed by its exact text.
TEST(TraceChecks, AnOutsideServiceAtFaultPassesWithItsExpectedLines) {
  auto t = soundMatch();
  // The answer is replaced first and the warning inserted before it afterwards. The other way
  // round, index 10 would be the warning and this line would overwrite it.
  t[10] = line(45, 106, R"("event":"platform","op":"results","score":120)");
  t.insert(t.begin() + 10, line(44, 100, R"("event":"log","level":"warning","text":"Fail: offline")"));
  soak::Limits limits;
  limits.allowedLogLines = {"Fail: offline"};
  EXPECT_EQ(check(t, limits), std::vector<std::string>{});
  // The added space makes the text differ from the logged one, so the warning counts as a problem
  // again.
  limits.allowedLogLines = {"Fail: offline "};
  EXPECT_EQ(check(t, limits).size(), 1u) << "only the exact text is allowed";
}

TEST(TraceChecks, EachFaultIsFound) {
  struct Case {
    const char* fault;
    std::function<void(std::vector<std::string>&)> make;
    const char* problem;
  } cases[] = {
      {"a warning",
       [](auto& t) {
         // Placed between the spawn and its count with the same frame and time, so the trace stays
         // in order and the warning is the one thing wrong.
         t.insert(t.begin() + 4, line(20, 3, R"("event":"log","level":"warning","text":"odd")"));
       },
       "frame 20: warning: odd"},
      {"an error",
       [](auto& t) { t.push_back(line(60, 96, R"("event":"log","level":"error","text":"bad")")); },
       "frame 60: error: bad"},
      {"a ball removed twice",
       [](auto& t) {
         t.insert(t.begin() + 6, line(30, 5, R"("event":"destroy","object":"Ball","tag":"Ball")"));
       },
       "removed twice"},
      {"a ball never removed", [](auto& t) { t.erase(t.begin() + 5); },
       "1 balls of scene Game were never removed"},
      {"balls in play below zero",
       [](auto& t) { t[6] = line(30, 5, R"("event":"log","level":"info","text":"ballsInScene: -1")"); },
       "ballsInScene: -1"},
      {"balls left below zero",
       [](auto& t) { t[7] = line(31, 5, R"("event":"text","object":"remainingBallsUI","text":"-1")"); },
       "remainingBallsUI shows -1"},
      {"a run that never ends",
       [](auto& t) { t.push_back(line(90000, 1500, R"("event":"scene","name":"Menu")")); },
       "went on for 1500.0 s of game time"},
      {"no game-over panel", [](auto& t) { t.erase(t.begin() + 8); },
       "match 1 never showed the game-over panel"},
      {"no submission", [](auto& t) { t.erase(t.begin() + 9, t.begin() + 11); },
       "match 1 never submitted its score"},
      {"two submissions",
       [](auto& t) {
         // Goes between the first submission and its answer, while match 1 is still the current
         // match.
         t.insert(t.begin() + 10, line(42, 90, R"("event":"platform","op":"submit","score":120)"));
       },
       "match 1 submitted a second time"},
      {"no answer", [](auto& t) { t.erase(t.begin() + 10); }, "the platform never answered match 1"},
      {"a line that is not JSON", [](auto& t) { t.insert(t.begin() + 2, "{\"frame\":10,\"time\":nan}\n"); },
       "line 3 is not a JSON object"},
      {"no match at all", [](auto& t) { t.resize(1); }, "no match was played"},
  };
  for (const Case& c : cases) {
    auto t = soundMatch();
    c.make(t);
    auto problems = check(t);
    bool found = false;
    // Looks through all the problems, since one edit may upset more than one check.
    for (const auto& p : problems) found = found || p.find(c.problem) != std::string::npos;
    EXPECT_TRUE(found) << c.fault << ": wanted \"" << c.problem << "\", got "
                       << (problems.empty() ? std::string("nothing") : problems[0]);
  }
}

// The game as it is passes the checks the soak makes, so a new fault shows at once.
TEST(TraceChecks, ABotMatchPasses) {
  pdtest::TempDir dir;
  const std::string trace = dir / "bot.jsonl";
  // A run that fails stops the test here, because its trace would be missing or cut short and
  // would say nothing about the checks.
  ASSERT_EQ(std::system((std::string(PEGDROP_BINARY) + " --headless --bot --seed 3 --trace " + trace +
                         " >/dev/null 2>&1")
                            .c_str()),
            0);
  std::ifstream in(trace);
  EXPECT_EQ(soak::checkTrace(in), std::vector<std::string>{});
}

}  // namespace
