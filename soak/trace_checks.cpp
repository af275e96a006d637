/*
 * Reads a trace of JSON lines, one event on each, and reports what went wrong in the run as a list
 * of texts. checkTrace hands each readable event, in order, to a set of independent checks that
 * keep their own state and problems. When the trace ends, each check gets one finish call for what
 * only the end can show, such as balls never removed, and the lists are joined. An empty result
 * means every line was readable and no check objected.
 */
#include "soak/trace_checks.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

namespace soak {

namespace {

using nlohmann::json;

class Check {
 public:
  virtual ~Check() = default;
  virtual void see(const json& e) = 0;
  /// Called once after the last event.
  virtual void finish() {}
  std::vector<std::string> problems;

 protected:
  void fail(const json& e, const std::string& what) {
    problems.push_back(fmt::format("frame {}: {}", e.value("frame", int64_t(-1)), what));
  }
};

bool is(const json& e, const char* event) {
  return e.value("event", "") == event;
}

// A sound run logs nothing that needs a look, but what its outside services were told to cause.
class NoWarnings : public Check {
 public:
  explicit NoWarnings(std::vector<std::string> allowed) : allowed_(std::move(allowed)) {}

 private:
  std::vector<std::string> allowed_;
  void see(const json& e) override {
    if (!is(e, "log")) return;
    const std::string level = e.value("level", ""), text = e.value("text", "");
    if (level != "warning" && level != "error") return;
    // The whole text must equal an allowed line; containing one is not enough.
    if (std::find(allowed_.begin(), allowed_.end(), text) == allowed_.end())
      fail(e, fmt::format("{}: {}", level, text));
  }
};

// Every ball that is made is removed, once, before its match's scene goes.
class BallsRemovedOnce : public Check {
  // Balls made and not yet removed in the current scene; it stays at 0 or above, since a removal
  // at 0 is reported instead of counted.
  int64_t live_ = 0;
  std::string scene_;
  json last_;
  void see(const json& e) override {
    last_ = e;
    if ((is(e, "spawn") || is(e, "destroy")) && e.value("tag", "") == "Ball") {
      if (is(e, "spawn")) {
        ++live_;
      } else if (live_ == 0) {
        fail(e, "a ball was removed that was not there: removed twice");
      } else {
        --live_;
      }
    }
    if (is(e, "scene")) {
      // scene_ still names the old scene here, so balls still live are charged to it: 5 spawned
      // and 4 removed leaves 1. The count then restarts, so one leak is reported once.
      if (live_ > 0) fail(e, fmt::format("{} balls of scene {} were never removed", live_, scene_));
      live_ = 0;
      scene_ = e.value("name", "");
    }
  }
  void finish() override {
    // Only a trace that stops in scene Game is held to this; last_ supplies the frame.
    if (live_ > 0 && scene_ == "Game") fail(last_, fmt::format("{} balls were never removed", live_));
  }
};

// Neither the balls in play nor the balls left ever count below zero.
class BallCountsNotNegative : public Check {
  void see(const json& e) override {
    if (is(e, "log")) {
      const std::string text = e.value("text", "");
      constexpr std::string_view kInPlay = "ballsInScene: ";
      // One character after the prefix is enough to tell a negative number; the size test keeps
      // the index valid when nothing follows.
      if (text.starts_with(kInPlay) && text.size() > kInPlay.size() && text[kInPlay.size()] == '-')
        fail(e, text);
    }
    if (is(e, "text") && e.value("object", "") == "remainingBallsUI") {
      const std::string t = e.value("text", "");
      if (!t.empty() && t[0] == '-') fail(e, fmt::format("remainingBallsUI shows {}", t));
    }
  }
};

// The run ends within a bound of game time, and its clocks are numbers throughout.
class EndsInTime : public Check {
 public:
  explicit EndsInTime(double bound) : bound_(bound) {}

 private:
  double bound_;
  json last_;
  void see(const json& e) override {
    if (!e.contains("time") || !e["time"].is_number()) fail(e, "the line has no game time");
    last_ = e;
  }
  void finish() override {
    if (last_.is_null()) {
      problems.push_back("the trace is empty");
      return;
    }
    const double t = last_.value("time", 0.0);
    // Only the last event's time is compared, and the bound itself still passes: with 600, a time
    // of 600 is accepted and 601 is not.
    if (t > bound_)
      fail(last_, fmt::format("the run went on for {:.1f} s of game time (at most {})", t, bound_));
  }
};

// Every match reaches the game-over panel and submits its score exactly once, and either the
// platform answers the submission or the game hands the score to the results itself.
class MatchesEndAndSubmitOnce : public Check {
  // panels_, submits_ and answers_ belong to the current match and are cleared by close; matches_
  // runs through the whole trace.
  int matches_ = 0, panels_ = 0, submits_ = 0, answers_ = 0;
  json last_;
  void see(const json& e) override {
    last_ = e;
    if (is(e, "platform")) {
      const std::string op = e.value("op", "");
      if (op == "match") {
        // A new match is the sign that the one before has ended, so that one is judged before the
        // number goes up; finish does it for the last.
        close(e);
        ++matches_;
      }
      // The test itself counts: the first submission makes 1 and passes, a second makes 2 and is
      // reported at once.
      if (op == "submit" && ++submits_ > 1)
        fail(e, fmt::format("match {} submitted a second time", matches_));
      if (op == "success" || op == "failure" || op == "results") ++answers_;
    }
    if (is(e, "active") && e.value("object", "") == "gameoverPanel" && e.value("active", false)) ++panels_;
  }
  void close(const json& e) {
    if (matches_ == 0) return;
    if (panels_ == 0) fail(e, fmt::format("match {} never showed the game-over panel", matches_));
    if (submits_ == 0) fail(e, fmt::format("match {} never submitted its score", matches_));
    if (submits_ > 0 && answers_ == 0) fail(e, fmt::format("the platform never answered match {}", matches_));
    panels_ = submits_ = answers_ = 0;
  }
  void finish() override {
    if (matches_ == 0) problems.push_back("no match was played");
    if (!last_.is_null()) close(last_);
  }
};

// The order here is the order of the checks' problems in the report.
std::vector<std::unique_ptr<Check>> allChecks(const Limits& limits) {
  std::vector<std::unique_ptr<Check>> c;
  c.push_back(std::make_unique<NoWarnings>(limits.allowedLogLines));
  c.push_back(std::make_unique<BallsRemovedOnce>());
  c.push_back(std::make_unique<BallCountsNotNegative>());
  c.push_back(std::make_unique<EndsInTime>(limits.maxGameSeconds));
  c.push_back(std::make_unique<MatchesEndAndSubmitOnce>());
  return c;
}

}  // namespace

std::vector<std::string> checkTrace(std::istream& trace, const Limits& limits) {
  auto checks = allChecks(limits);
  std::vector<std::string> problems;
  int n = 0;
  for (std::string line; std::getline(trace, line);) {
    ++n;
    json e = json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (e.is_discarded() || !e.is_object()) {
      // No check sees such a line; a blank line counts as one too.
      problems.push_back(fmt::format("line {} is not a JSON object", n));
      continue;
    }
    for (auto& c : checks) c->see(e);
  }
  for (auto& c : checks) {
    // finish must come before the problems are copied, since it can add more. An empty trace gets
    // two of them here: "the trace is empty" and "no match was played".
    c->finish();
    problems.insert(problems.end(), c->problems.begin(), c->problems.end());
  }
  return problems;
}

}  // namespace soak
