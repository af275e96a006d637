// Whole-process figures of the game, as a player starting it pays them: the program loading
// and printing --help (the floor), to the first headless frame, to the first frame in a
// window, and a whole headless bot match with its peak memory. Each figure is the median of
// several runs; the ratios pair the runs one by one, so a machine that drifts cancels out.
// The windowed figures need a display (DISPLAY, e.g. under xvfb-run) and are skipped without.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/child_run.h"

namespace {

using pdbench::ChildRun;
using pdbench::runChild;

constexpr int kRuns = 11;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::vector<std::string> game(std::vector<std::string> args) {
  args.insert(args.begin(), PEGDROP_BINARY);
  return args;
}

const std::vector<std::string> kHelp = game({"--help"});
const std::vector<std::string> kHeadless = game({"--headless", "--frames", "1"});

/// Runs a command kRuns times (after one warm-up) and reports its medians.
void reportRuns(benchmark::State& state, const std::vector<std::string>& cmd) {
  for (auto _ : state) {
    runChild(cmd);
    std::vector<double> wall, cpu, peak;
    for (int i = 0; i < kRuns; ++i) {
      ChildRun r = runChild(cmd);
      if (!r.ok) {
        state.SkipWithError("the game did not run to its end");
        return;
      }
      wall.push_back(r.wallMs), cpu.push_back(r.cpuMs), peak.push_back(r.peakMb);
    }
    state.SetIterationTime(median(wall) / 1e3);
    state.counters["wall_ms"] = median(wall);
    state.counters["cpu_ms"] = median(cpu);
    state.counters["peak_MB"] = median(peak);
  }
}

/// A over B, pair by pair.
void reportRatio(benchmark::State& state, const std::vector<std::string>& a,
                 const std::vector<std::string>& b) {
  for (auto _ : state) {
    runChild(a), runChild(b);
    std::vector<double> wall, cpu;
    for (int i = 0; i < kRuns; ++i) {
      ChildRun ra = runChild(a), rb = runChild(b);
      if (!ra.ok || !rb.ok) {
        state.SkipWithError("the game did not run to its end");
        return;
      }
      wall.push_back(ra.wallMs / rb.wallMs);
      cpu.push_back(ra.cpuMs / std::max(rb.cpuMs, 1e-3));
    }
    state.SetIterationTime(0.001);
    state.counters["wall_ratio"] = median(wall);
    state.counters["cpu_ratio"] = median(cpu);
  }
}

bool haveDisplay(benchmark::State& state) {
  const char* d = std::getenv("DISPLAY");
  if (d && *d) return true;
  state.SkipWithError("no display (run under xvfb-run)");
  return false;
}

void BM_Help(benchmark::State& state) {
  reportRuns(state, kHelp);
}
BENCHMARK(BM_Help)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HeadlessFirstFrame(benchmark::State& state) {
  reportRuns(state, kHeadless);
}
BENCHMARK(BM_HeadlessFirstFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

/// Target: at most 1.5.
void BM_HeadlessFirstFrameOverHelp(benchmark::State& state) {
  reportRatio(state, kHeadless, kHelp);
}
BENCHMARK(BM_HeadlessFirstFrameOverHelp)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

/// The whole process of one windowed frame (its exit included), and the game's own count,
/// from the start of the program to the first frame shown (target: 100 ms).
void BM_WindowedFirstFrame(benchmark::State& state) {
  if (!haveDisplay(state)) return;
  // The player's own settings and journal stay out of it.
  const auto dir = std::filesystem::temp_directory_path() / "pegdrop-bench-first-frame";
  std::filesystem::create_directories(dir);
  const std::string log = (dir / "run.log").string();
  const auto cmd = game({"--frames", "1", "--log", log, "--data-dir", (dir / "data").string(), "--prefs",
                         (dir / "prefs.json").string()});
  for (auto _ : state) {
    runChild(cmd);
    std::vector<double> wall, cpu, shown;
    for (int i = 0; i < kRuns; ++i) {
      ChildRun r = runChild(cmd);
      std::ifstream in(log);
      double ms = -1;
      for (std::string line; std::getline(in, line);)
        if (auto at = line.find("first frame shown "); at != std::string::npos)
          ms = std::atof(line.c_str() + at + 18);
      if (!r.ok || ms < 0) {
        state.SkipWithError("no window opened");
        return;
      }
      wall.push_back(r.wallMs), cpu.push_back(r.cpuMs), shown.push_back(ms);
    }
    state.SetIterationTime(median(shown) / 1e3);
    state.counters["first_frame_ms"] = median(shown);
    state.counters["process_wall_ms"] = median(wall);
    state.counters["process_cpu_ms"] = median(cpu);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WindowedFirstFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

/// A whole headless bot match as a process. Target for its peak memory: at most 20 MB.
void BM_HeadlessMatchProcess(benchmark::State& state) {
  reportRuns(state, game({"--headless", "--bot", "--seed", std::to_string(state.range(0))}));
}
BENCHMARK(BM_HeadlessMatchProcess)
    ->Arg(4)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
