// The window over a whole match: a bot match is recorded at each window shape, then watched
// with `pegdrop replay` in a window, all shapes at once, while the bench reads each process's
// resident memory every half second. It reports the memory after 10 s, at its most and at the
// end (flat is the goal; at most 60 MB at 540 x 960), and the processor time of a frame from
// 10 s on (drawing with the software renderer plus the game, 60 frames a second; target at
// 540 x 960: at most 2 ms). Needs a display (DISPLAY, e.g. under xvfb-run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/child_run.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kWatchSeconds = 63;  // the match, its tally and the results screen
constexpr double kGiveUpSeconds = 180;
constexpr double kSettledSeconds = 10;
constexpr double kFramesPerSecond = 60;

struct Sample {
  double at = 0, rssMb = 0, cpuS = 0;
};

// Resident memory of a running process in MB, or a negative number once it is gone.
double residentMb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}

// User and system time of a running process in seconds.
double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = all.rfind(')');  // the name may hold spaces
  if (close == std::string::npos) return 0;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::atof(field.c_str());
    if (i == 15) stime = std::atof(field.c_str());
  }
  return (utime + stime) / 100.0;  // clock ticks
}

struct Shape {
  std::string size;
  pid_t pid = 0;
  std::vector<Sample> samples;
};

void BM_WindowOverAMatch(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  const fs::path dir = fs::temp_directory_path() / "pegdrop-bench-window-replay";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<Shape> shapes;
  for (const char* s : {"540x960", "400x960", "720x1280", "960x540", "1080x1920"}) shapes.push_back({s});
  for (auto _ : state) {
    for (Shape& s : shapes) {
      const fs::path d = dir / s.size;
      if (!pdbench::runChild({PEGDROP_BINARY, "--headless", "--bot", "--seed", "4", "--window", s.size,
                              "--record", (d / "match.rec").string(), "--data-dir", (d / "bot").string(),
                              "--prefs", (d / "bot.json").string()})
               .ok) {
        state.SkipWithError("the bot match was not recorded");
        return;
      }
    }
    const auto start = Clock::now();
    for (Shape& s : shapes) {
      const fs::path d = dir / s.size;
      s.pid = pdbench::startChild({PEGDROP_BINARY, "replay", (d / "match.rec").string(), "--seconds",
                                   std::to_string(int(kWatchSeconds)), "--data-dir",
                                   (d / "watch").string(), "--prefs", (d / "watch.json").string()});
    }
    for (bool running = true; running;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      running = false;
      const double at = std::chrono::duration<double>(Clock::now() - start).count();
      if (at > kGiveUpSeconds) {
        for (Shape& s : shapes) pdbench::stopChild(s.pid);
        break;
      }
      for (Shape& s : shapes) {
        const double rss = residentMb(s.pid);
        if (rss < 0) continue;
        running = true;
        s.samples.push_back({at, rss, cpuSeconds(s.pid)});
      }
    }
    for (Shape& s : shapes) {
      if (!pdbench::finishChild(s.pid, start).ok || s.samples.empty()) {
        state.SkipWithError("a replay window did not run to its end");
        return;
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  for (const Shape& s : shapes) {
    const auto settled = std::find_if(s.samples.begin(), s.samples.end(),
                                      [](const Sample& x) { return x.at >= kSettledSeconds; });
    const Sample& first = settled == s.samples.end() ? s.samples.front() : *settled;
    const Sample& last = s.samples.back();
    double most = 0;
    for (const Sample& x : s.samples) most = std::max(most, x.rssMb);
    state.counters[s.size + "_MB_10s"] = first.rssMb;
    state.counters[s.size + "_MB_most"] = most;
    state.counters[s.size + "_MB_end"] = last.rssMb;
    const double frames = (last.at - first.at) * kFramesPerSecond;
    if (s.size == "540x960" && frames > 0)
      state.counters["540x960_frame_cpu_ms"] = (last.cpuS - first.cpuS) * 1e3 / frames;
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_WindowOverAMatch)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
