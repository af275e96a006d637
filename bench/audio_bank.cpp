// Start-up cost of the sound bank made three ways (synthesized, read back from the cache of a
// run with sound, lengths only for a run nobody hears), and the cost of mixing one device
// block and of moving the voices on unmixed.
#include <benchmark/benchmark.h>

#include "audio/sound_design.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/bank_cache.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_bank.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

#include <filesystem>

namespace {

void BM_SynthesizeBank(benchmark::State& state) {
  for (auto _ : state) {
    pd::SoundBank bank(pegdrop::soundDesign());
    benchmark::DoNotOptimize(bank.sfx().data());
  }
}
BENCHMARK(BM_SynthesizeBank)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BankLengthsOnly(benchmark::State& state) {
  for (auto _ : state) {
    pd::SoundBank bank(pegdrop::soundDesign(), pd::SoundBank::Samples::LengthsOnly);
    benchmark::DoNotOptimize(bank.sfx().data());
  }
}
BENCHMARK(BM_BankLengthsOnly)->Unit(benchmark::kMillisecond);

void BM_BankFromCache(benchmark::State& state) {
  const std::string file = (std::filesystem::temp_directory_path() / "pegdrop-bench-sounds.bank").string();
  pd::Log log;
  const pd::SoundDesign design = pegdrop::soundDesign();
  pd::writeBankCache(file, "bench", pd::SoundBank(design), log);
  for (auto _ : state) benchmark::DoNotOptimize(pd::readBankCache(file, "bench", design, log));
  state.counters["file_MB"] = double(std::filesystem::file_size(file)) / (1 << 20);
  std::filesystem::remove(file);
}
BENCHMARK(BM_BankFromCache)->Unit(benchmark::kMillisecond);

/// n looping tracks sounding at once, each at its own pitch, so that every voice is resampled.
void startTracks(pd::Engine& e, const pd::SoundBank& bank, int n, float volume) {
  for (int i = 0; i < n; ++i) {
    auto& s = e.create("speaker").add<pd::AudioSource>();
    s.setClip(bank.music()[i % 2]);
    s.setLoop(true);
    s.setPitch(1.f + 0.01f * float(i));
    s.setVolume(volume);
    s.play();
  }
}

/// One 512-frame block (about 10.7 ms of sound) with n looping tracks sounding at once,
/// each at its own pitch, so that every voice is resampled.
void BM_MixBlock(benchmark::State& state) {
  pd::Engine e;
  pd::Mixer& mixer = e.provide(std::make_unique<pd::Mixer>(e, pd::AudioOutput::Manual));
  pd::SoundBank bank(pegdrop::soundDesign());
  startTracks(e, bank, int(state.range(0)), 0.1f);
  std::vector<float> out(512 * pd::Mixer::kChannels);
  for (auto _ : state) {
    mixer.render(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = mixer.renderingVoices();
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

/// The same block with no device: the voices move on, nothing is mixed.
void BM_MoveOnBlock(benchmark::State& state) {
  pd::Engine e;
  pd::Mixer& mixer = e.provide(std::make_unique<pd::Mixer>(e, pd::AudioOutput::Manual));
  pd::SoundBank bank(pegdrop::soundDesign());
  startTracks(e, bank, int(state.range(0)), 1.f);
  for (auto _ : state) mixer.advance(512);
}
BENCHMARK(BM_MoveOnBlock)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
