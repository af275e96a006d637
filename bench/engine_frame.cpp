// An idle frame: 500 components, of which only 20 have a per-frame update. The other 480
// must cost nothing per frame, so the two benchmarks should be close.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"

namespace {

struct Ticking : pd::Component {
  int n = 0;
  void update() override { benchmark::DoNotOptimize(++n); }
};
struct Idle : pd::Component {};

void build(pd::Engine& e, int idle, int ticking) {
  for (int i = 0; i < idle; ++i) e.create("idle").add<Idle>();
  for (int i = 0; i < ticking; ++i) e.create("tick").add<Ticking>();
}

void BM_IdleFrame_500Components_20Updating(benchmark::State& state) {
  pd::Engine e;
  build(e, 480, 20);
  e.frame({}, 1.f / 60);
  for (auto _ : state) e.frame({}, 1.f / 60);
}
BENCHMARK(BM_IdleFrame_500Components_20Updating);

void BM_IdleFrame_20Components_20Updating(benchmark::State& state) {
  pd::Engine e;
  build(e, 0, 20);
  e.frame({}, 1.f / 60);
  for (auto _ : state) e.frame({}, 1.f / 60);
}
BENCHMARK(BM_IdleFrame_20Components_20Updating);

}  // namespace
