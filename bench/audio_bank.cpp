// Start-up cost of the synthesized sound bank, and the cost of mixing one device block.
#include <benchmark/benchmark.h>

#include "audio/sound_design.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_bank.h"
#include "platform/engine/engine.h"

namespace {

void BM_SynthesizeBank(benchmark::State& state) {
  for (auto _ : state) {
    pd::SoundBank bank(pegdrop::soundDesign());
    benchmark::DoNotOptimize(bank.sfx().data());
  }
}
BENCHMARK(BM_SynthesizeBank)->Unit(benchmark::kMillisecond);

/// One 512-frame block (about 10.7 ms of sound) with n looping tracks sounding at once,
/// each at its own pitch, so that every voice is resampled.
void BM_MixBlock(benchmark::State& state) {
  pd::Engine e;
  pd::Mixer& mixer = e.provide(std::make_unique<pd::Mixer>(e, pd::AudioOutput::Manual));
  pd::SoundBank bank(pegdrop::soundDesign());
  for (int i = 0; i < int(state.range(0)); ++i) {
    auto& s = e.create("speaker").add<pd::AudioSource>();
    s.setClip(bank.music()[i % 2]);
    s.setLoop(true);
    s.setPitch(1.f + 0.01f * float(i));
    s.setVolume(0.1f);
    s.play();
  }
  std::vector<float> out(512 * pd::Mixer::kChannels);
  for (auto _ : state) {
    mixer.render(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = mixer.renderingVoices();
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
