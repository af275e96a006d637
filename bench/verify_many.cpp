// Verifying many recordings in one process, as the tournament server's replay worker does: the
// game's whole run (pegdrop verify) called again and again, its match state made afresh each
// time. Against it, the same recordings verified one process each.
//
// The recordings are 16 bot matches (seeds 1 to 16), recorded once before timing. Reported:
// entries_per_s_one_core (in one process, from its processor time; target: at least 40),
// ms_per_entry, and the same for a process per entry (its start-up included).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_scenes.h"
#include "app/recording_bounds.h"
#include "bench/child_run.h"
#include "platform/host/run.h"

namespace {

constexpr int kRecordings = 16;

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/// The bot matches, recorded once per run of the benchmark; empty when one could not be.
const std::vector<std::string>& recordings() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    for (int seed = 1; seed <= kRecordings; ++seed) {
      const std::string file = (dir / ("pegdrop-bench-verify-" + std::to_string(seed) + ".txt")).string();
      const std::string s = std::to_string(seed);
      if (!pdbench::runChild({PEGDROP_BINARY, "--headless", "--bot", "--seed", s, "--record", file}).ok) return out;
      out.push_back(file);
    }
    return out;
  }();
  return files;
}

/// Sends what the verdicts print to /dev/null while it lives.
class QuietOutput {
 public:
  QuietOutput() {
    std::fflush(stdout);
    saved_ = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~QuietOutput() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }
  QuietOutput(const QuietOutput&) = delete;
  QuietOutput& operator=(const QuietOutput&) = delete;

 private:
  int saved_ = -1;
};

/// One verification in this process, as the server's replay worker runs it.
bool verifyHere(const std::string& file) {
  std::string args[] = {"pegdrop", "verify", file, "--json"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return pd::runGame(int(argv.size()), argv.data(), pegdrop::registerGameScenes, pegdrop::recordingBounds()) == 0;
}

void BM_VerifyManyInOneProcess(benchmark::State& state) {
  const std::vector<std::string>& files = recordings();
  if (files.size() != size_t(kRecordings)) {
    state.SkipWithError("the matches could not be recorded");
    return;
  }
  double cpu = 0;
  int64_t entries = 0;
  for (auto _ : state) {
    bool ok = true;
    const double start = cpuMs();
    {
      QuietOutput quiet;
      for (const std::string& f : files) ok = verifyHere(f) && ok;
    }
    cpu += cpuMs() - start;
    entries += int64_t(files.size());
    if (!ok) {
      state.SkipWithError("a recording did not verify");
      return;
    }
  }
  state.counters["entries_per_s_one_core"] = 1e3 * double(entries) / cpu;
  state.counters["ms_per_entry"] = cpu / double(entries);
}
BENCHMARK(BM_VerifyManyInOneProcess)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_VerifyProcessPerEntry(benchmark::State& state) {
  const std::vector<std::string>& files = recordings();
  if (files.size() != size_t(kRecordings)) {
    state.SkipWithError("the matches could not be recorded");
    return;
  }
  double cpu = 0;
  int64_t entries = 0;
  for (auto _ : state) {
    for (const std::string& f : files) {
      const pdbench::ChildRun r = pdbench::runChild({PEGDROP_BINARY, "verify", f});
      if (!r.ok) {
        state.SkipWithError("a recording did not verify");
        return;
      }
      cpu += r.cpuMs;
      ++entries;
    }
  }
  state.counters["entries_per_s_one_core"] = 1e3 * double(entries) / cpu;
  state.counters["ms_per_entry"] = cpu / double(entries);
}
BENCHMARK(BM_VerifyProcessPerEntry)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
