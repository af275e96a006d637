// The tournament under load: 50 clients over loopback send 200 entries at once (each player one
// honest and three forged, every one a whole replay) to a server with W verification workers.
// Reports entries verified per second per worker (one core each) and the time from an entry's
// POST to its verdict, median and 99th percentile. The bots that make the recordings run
// before the clock starts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "platform/tournament/match_random.h"
#include "tests/server/live_server.h"
#include "tests/server/load_clients.h"

namespace {

void BM_ServerUnderFiftyClients(benchmark::State& state) {
  const int workers = int(state.range(0));
  const auto dir = std::filesystem::temp_directory_path() / fmt::format("pegdrop-bench-server-{:x}", pd::freshRunSeed());
  std::filesystem::create_directories(dir);
  for (auto _ : state) {
    state.PauseTiming();
    pdtest::LiveServer server;
    // Limits as a busy tournament would set them for a crowd of players.
    if (!server.start(dir.string(), {"--workers", std::to_string(workers), "--entries-per-minute", "100"})) {
      state.SkipWithError("the server did not start");
      break;
    }
    std::string problem;
    auto entries = pdtest::prepareLoad(server.port(), dir.string(), 50, 3, 6, problem);
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      break;
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    pdtest::runLoad(entries, 50, [&] { return server.port(); }, 300);
    const double wall = pdtest::secondsSince(start);
    state.PauseTiming();
    std::vector<double> latency;
    int decided = 0;
    for (const auto& e : entries)
      if (e.decided > 0) {
        ++decided;
        latency.push_back(e.decided - e.sent);
      }
    std::sort(latency.begin(), latency.end());
    auto at = [&](double q) { return latency.empty() ? 0 : latency[std::min(latency.size() - 1, size_t(q * latency.size()))]; };
    state.counters["entries"] = decided;
    state.counters["verified_per_s_per_core"] = decided / wall / workers;
    state.counters["latency_median_ms"] = at(0.5) * 1000;
    state.counters["latency_p99_ms"] = at(0.99) * 1000;
    if (decided != int(entries.size())) state.SkipWithError("not every entry was decided");
    state.ResumeTiming();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ServerUnderFiftyClients)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
