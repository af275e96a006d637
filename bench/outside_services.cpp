// The outside services' costs on the game thread: what they add to an idle frame, a platform
// random draw, reading a push message, and confirming a score (one journal commit, which on
// disk waits for the data to be synced).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine/engine.h"
#include "platform/push/push.h"
#include "platform/tournament/journal.h"
#include "platform/tournament/tournament.h"

namespace {

// The idle-frame cases feed the same empty input and 1/60 s step to an engine with nothing added,
// with two services, and with two systems that do nothing, so their differences separate the
// services' own work from the engine's cost of having systems. The other cases repeat one
// operation on objects built before the timed loop. Both score cases go through recordScores and
// differ only in the path it opens.
void BM_IdleFrame_NoServices(benchmark::State& state) {
  pd::Engine e;
  for (auto _ : state) e.frame({}, 1.f / 60);
}
BENCHMARK(BM_IdleFrame_NoServices);

void BM_IdleFrame_TournamentAndPush(benchmark::State& state) {
  pd::Engine e;
  e.provide(std::make_unique<pd::Tournament>(e, 1));
  auto& push = e.provide(std::make_unique<pd::PushService>(e, pd::PushService::Config{}));
  push.addMessageHandler([](const pd::PushMessage& m) { benchmark::DoNotOptimize(&m); });
  for (auto _ : state) e.frame({}, 1.f / 60);
}
BENCHMARK(BM_IdleFrame_TournamentAndPush);

void BM_PlatformRandomValue(benchmark::State& state) {
  pd::MatchRandom r(pd::matchSeed(1, 1));
  for (auto _ : state) benchmark::DoNotOptimize(r.value());
}
BENCHMARK(BM_PlatformRandomValue);

void BM_ParsePushMessage(benchmark::State& state) {
  const char* text =
      R"({"notification": {"title": "Hi", "body": "There", "android": {"channel_id": "news"}},
          "from": "sender-id", "link": "https://example.org/x", "data": {"a": "1", "b": "2"}})";
  for (auto _ : state) benchmark::DoNotOptimize(pd::parsePushMessage(text));
}
BENCHMARK(BM_ParsePushMessage);

void recordScores(benchmark::State& state, const std::string& path) {
  pd::MatchJournal j;
  if (std::string err = j.open(path); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  int64_t k = 0;
  for (auto _ : state) {
    // Braced initialisers are evaluated left to right, so int32_t(k) sees k already raised: the
    // first record carries 1 in both places, the second 2, and no k repeats within one call.
    std::string err = j.record({++k, 1, 2, "level", int32_t(k), "2026-01-01T00:00:00Z"});
    if (!err.empty()) state.SkipWithError(err.c_str());
  }
}

void BM_ConfirmScore_InMemory(benchmark::State& state) {
  recordScores(state, pd::MatchJournal::kInMemory);
}
BENCHMARK(BM_ConfirmScore_InMemory);

void BM_ConfirmScore_OnDisk(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "pegdrop-bench-journal";
  // Benchmark functions can be called several times and k restarts at 1 on each call, so files
  // left by an interrupted run must go before the journal opens. The journal object is local to
  // recordScores and is gone before the second removal.
  std::filesystem::remove_all(dir);
  recordScores(state, (dir / "journal.sqlite").string());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ConfirmScore_OnDisk)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// For comparison: two systems that do nothing.
struct NoOp : pd::System {};

void BM_IdleFrame_TwoEmptySystems(benchmark::State& state) {
  pd::Engine e;
  NoOp a, b;
  e.addSystem(&a);
  e.addSystem(&b);
  for (auto _ : state) e.frame({}, 1.f / 60);
}
BENCHMARK(BM_IdleFrame_TwoEmptySystems);

}  // namespace
