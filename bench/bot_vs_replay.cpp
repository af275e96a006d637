// What the bot adds to a match: a whole headless bot match against the replay of its own
// recording (pegdrop verify), both as whole processes. The replay plays the same match with
// the same input and no bot, so bot/replay is the bot's planning and reading of the board
// over the game's own cost.
//
// BM_BotOverReplayTime pairs the runs one by one (bot, replay, bot, replay, ...) and reports
// the medians of processor time: bot_cpu_ms, replay_cpu_ms, startup_cpu_ms (to the first
// headless frame, which both pay), ratio (whole processes, pair by pair) and
// ratio_after_startup, and bot matches per second on one core.
// BM_BotOverReplayInstructions counts instructions under callgrind where valgrind is on the
// PATH (skipped otherwise): bot_Minstr, replay_Minstr, startup_Minstr and the same ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/child_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPairs = 7;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

fs::path scratch(const std::string& name) { return fs::temp_directory_path() / ("pegdrop-bench-bot-" + name); }

std::vector<std::string> botMatch(int seed) {
  return {PEGDROP_BINARY, "--headless", "--bot", "--seed", std::to_string(seed)};
}
std::vector<std::string> replayOf(const fs::path& recording) { return {PEGDROP_BINARY, "verify", recording}; }
const std::vector<std::string> kStartUp = {PEGDROP_BINARY, "--headless", "--frames", "1"};

/// Records the bot's match of a seed; the path of the recording, or nothing when it failed.
std::optional<fs::path> record(int seed) {
  const fs::path file = scratch("match-" + std::to_string(seed) + ".txt");
  std::vector<std::string> args = botMatch(seed);
  args.insert(args.end(), {"--record", file});
  if (!pdbench::runChild(args).ok || !pdbench::runChild(replayOf(file)).ok) return std::nullopt;
  return file;
}

void BM_BotOverReplayTime(benchmark::State& state) {
  const int seed = int(state.range(0));
  const std::optional<fs::path> recording = record(seed);
  if (!recording) {
    state.SkipWithError("the bot's match could not be recorded and verified");
    return;
  }
  for (auto _ : state) {
    std::vector<double> bot, replay, startup, ratio, ratioAfter;
    for (int i = 0; i < kPairs; ++i) {
      const pdbench::ChildRun b = pdbench::runChild(botMatch(seed)), r = pdbench::runChild(replayOf(*recording)),
                              s = pdbench::runChild(kStartUp);
      if (!b.ok || !r.ok || !s.ok) {
        state.SkipWithError("a run did not end well");
        return;
      }
      bot.push_back(b.cpuMs), replay.push_back(r.cpuMs), startup.push_back(s.cpuMs);
      ratio.push_back(b.cpuMs / r.cpuMs);
      ratioAfter.push_back((b.cpuMs - s.cpuMs) / (r.cpuMs - s.cpuMs));
    }
    state.counters["bot_cpu_ms"] = median(bot);
    state.counters["replay_cpu_ms"] = median(replay);
    state.counters["startup_cpu_ms"] = median(startup);
    state.counters["ratio"] = median(ratio);
    state.counters["ratio_after_startup"] = median(ratioAfter);
    state.counters["bot_matches_per_s_one_core"] = 1e3 / median(bot);
  }
  fs::remove(*recording);
}
BENCHMARK(BM_BotOverReplayTime)->Arg(4)->Arg(1)->Arg(9)->Iterations(1)->Unit(benchmark::kMillisecond);

std::optional<fs::path> onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::error_code ec;
    if (!dir.empty() && fs::is_regular_file(fs::path(dir) / program, ec)) return fs::path(dir) / program;
  }
  return std::nullopt;
}

/// The instructions a command runs, counted by callgrind; nothing when it could not count.
std::optional<double> instructions(const fs::path& valgrind, const std::vector<std::string>& command) {
  const fs::path out = scratch("callgrind.out");
  std::vector<std::string> args = {valgrind, "--tool=callgrind", "--callgrind-out-file=" + out.string()};
  args.insert(args.end(), command.begin(), command.end());
  std::optional<double> n;
  if (pdbench::runChild(args).ok) {
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) n = std::stod(line.substr(line.find(':') + 1));
  }
  fs::remove(out);
  return n;
}

void BM_BotOverReplayInstructions(benchmark::State& state) {
  const std::optional<fs::path> valgrind = onPath("valgrind");
  if (!valgrind) {
    state.SkipWithError("valgrind is not on the PATH: the time figures stand alone");
    return;
  }
  const int seed = int(state.range(0));
  const std::optional<fs::path> recording = record(seed);
  if (!recording) {
    state.SkipWithError("the bot's match could not be recorded and verified");
    return;
  }
  for (auto _ : state) {
    const auto bot = instructions(*valgrind, botMatch(seed)), replay = instructions(*valgrind, replayOf(*recording)),
               startup = instructions(*valgrind, kStartUp);
    if (!bot || !replay || !startup) {
      state.SkipWithError("callgrind did not count a run");
      break;
    }
    state.counters["bot_Minstr"] = *bot / 1e6;
    state.counters["replay_Minstr"] = *replay / 1e6;
    state.counters["startup_Minstr"] = *startup / 1e6;
    state.counters["ratio"] = *bot / *replay;
    state.counters["ratio_after_startup"] = (*bot - *startup) / (*replay - *startup);
  }
  fs::remove(*recording);
}
BENCHMARK(BM_BotOverReplayInstructions)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
