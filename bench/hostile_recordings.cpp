// What `pegdrop verify` pays for recordings made to cost it: each against the replay of a
// genuine bot match, the cost one match's verification should have. The hostile ones are the
// file-sized worst cases the bounds allow or refuse: a 16 MB file of one-key lines, a file of
// many long waits, the most lines that are read before the bounds refuse them, and the longest
// idle run the bounds let through, each sealed as a forger
// would, with a genuine header. Whole processes, medians; pin it to one processor.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/child_run.h"
#include "platform/engine/trace.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRuns = 5;

const fs::path& dir() {
  static const fs::path d = [] {
    fs::path p = fs::temp_directory_path() / fmt::format("pegdrop-bench-hostile-{}", ::getpid());
    fs::create_directories(p);
    return p;
  }();
  return d;
}

const std::string& genuine() {
  static const std::string path = [] {
    const std::string p = (dir() / "bot.txt").string();
    pdbench::runChild({PEGDROP_BINARY, "--headless", "--bot", "--seed", "3", "--record", p});
    return p;
  }();
  return path;
}

// A recording with the genuine one's header and submitted score around another body (the line
// `repeat` times), sealed again: what a forger hands over, so that verify takes it as far as its
// body. Written as it goes: a text of the file's size held here would count in the child's
// peak, which starts from this process's.
std::string forged(const std::string& name, const std::string& line, size_t repeat) {
  std::ifstream in(genuine());
  std::string head, foot;
  bool inBody = false;
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] != '#') {
      inBody = true;
      continue;
    }
    if (l.starts_with("# checksum ") || l.starts_with("# trace ")) continue;
    (inBody ? foot : head) += l + "\n";
  }
  const std::string path = (dir() / name).string();
  std::ofstream out(path, std::ios::binary);
  uint64_t digest = pd::digestOf(head);
  out << head;
  for (size_t i = 0; i < repeat; ++i) {
    out << line;
    digest = pd::digestOf(line, digest);
  }
  out << foot << fmt::format("# checksum {:016x}\n", pd::digestOf(foot, digest));
  return path;
}

// As many lines as fit a file just under the largest verify reads.
size_t fill(const std::string& line) { return ((16u << 20) - 4096) / line.size(); }

void verify(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    std::vector<double> wall, cpu, peak;
    for (int i = 0; i < kRuns; ++i) {
      pdbench::ChildRun r = pdbench::runChild({PEGDROP_BINARY, "verify", path});
      wall.push_back(r.wallMs), cpu.push_back(r.cpuMs), peak.push_back(r.peakMb);
    }
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    state.SetIterationTime(median(wall) / 1e3);
    state.counters["wall_ms"] = median(wall);
    state.counters["cpu_ms"] = median(cpu);
    state.counters["peak_MB"] = median(peak);
    state.counters["file_MB"] = double(fs::file_size(path)) / (1 << 20);
  }
}

void BM_GenuineBotMatch(benchmark::State& s) { verify(s, genuine()); }
void BM_SixteenMegabytesOfKeys(benchmark::State& s) {
  static const std::string p = forged("keys.txt", "key A\n", fill("key A\n"));
  verify(s, p);
}
void BM_SixteenMegabytesOfLongWaits(benchmark::State& s) {
  static const std::string p = forged("waits.txt", "frames 10000000\n", fill("frames 10000000\n"));
  verify(s, p);
}
void BM_TheMostLinesReadBeforeRefusal(benchmark::State& s) {
  // Just under the lines a recording may hold: all are parsed before the bounds refuse them.
  static const std::string p = forged("lines.txt", "key A\n", 583'000);
  verify(s, p);
}
void BM_TheLongestIdleRunAllowed(benchmark::State& s) {
  // Just under the bounds: about 600 s at 240 frames a second, on the menu.
  static const std::string p = forged("idle.txt", "step 0.004166667\nframes 145000\n", 1);
  verify(s, p);
}

BENCHMARK(BM_GenuineBotMatch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixteenMegabytesOfKeys)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixteenMegabytesOfLongWaits)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TheMostLinesReadBeforeRefusal)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TheLongestIdleRunAllowed)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
