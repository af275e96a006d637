#include "platform/audio/audio.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/bank_cache.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_bank.h"
#include "platform/audio/wav_writer.h"
#include "platform/engine/engine.h"

namespace pd {

namespace {

#if defined(__linux__)
// No sound server to talk to and no sound card: opening the audio would only have the sound
// library print a screenful of errors on the terminal before it fails.
bool surelyNoSoundDevice() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (std::getenv("PULSE_SERVER") || std::getenv("PIPEWIRE_REMOTE")) return false;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"))
    for (const char* socket : {"pulse/native", "pipewire-0"})
      if (fs::exists(fs::path(run) / socket, ec)) return false;
  std::ifstream cards("/proc/asound/cards");
  std::string first;
  if (cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos) return false;
  return true;
}
#else
bool surelyNoSoundDevice() {
  return false;
}
#endif

/// The sound card, pulling the mix from the mixer on SDL's audio thread. Provided after the
/// mixer, so it closes (and the callback stops) before the mixer goes.
class SdlAudioDevice {
 public:
  static std::unique_ptr<SdlAudioDevice> open(Mixer& mixer, Log& log) {
    if (surelyNoSoundDevice()) {
      log.deviceWarning("audio: no sound card or sound server; playing silently");
      return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log.deviceWarning(fmt::format("audio: no sound system ({}); playing silently", SDL_GetError()));
      return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    want.samples = 512;
    want.callback = &SdlAudioDevice::callback;
    want.userdata = &mixer;
    // No changes allowed: SDL converts to whatever the card wants.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
      // The sound system stays up: shutting it down waits about 0.1 s on its threads, and
      // in front of the first frame.
      log.deviceWarning(fmt::format("audio: no sound device opens ({}); playing silently", SDL_GetError()));
      return nullptr;
    }
    auto d = std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(id));
    SDL_PauseAudioDevice(id, 0);
    return d;
  }
  ~SdlAudioDevice() {
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  explicit SdlAudioDevice(SDL_AudioDeviceID id) : id_(id) {}
  static void callback(void* mixer, Uint8* stream, int bytes) {
    static_cast<Mixer*>(mixer)->render(reinterpret_cast<float*>(stream),
                                       bytes / int(sizeof(float) * Mixer::kChannels));
  }
  SDL_AudioDeviceID id_;
};

}  // namespace

std::string installAudio(Engine& engine, const AudioSettings& settings) {
  // A source made before this already brought a null-output mixer: keep it, its sources use it.
  Mixer& mixer = Mixer::of(engine);
  std::string problem;
  if (!settings.outFile.empty()) {
    auto file = std::make_unique<WavWriter>();
    problem = file->open(settings.outFile, kAudioRate, Mixer::kChannels);
    if (problem.empty()) mixer.setFileOutput(std::move(file));
  } else if (settings.useDevice && mixer.output() != AudioOutput::Device) {
    if (auto device = SdlAudioDevice::open(mixer, engine.log())) {
      mixer.setOutput(AudioOutput::Device);
      engine.provide(std::move(device));
    }
  }
  if (AudioSettings* kept = engine.service<AudioSettings>())
    *kept = settings;
  else
    engine.provide(std::make_unique<AudioSettings>(settings));
  return problem;
}

const SoundBank& soundBank(Engine& engine, SoundDesign (*design)()) {
  if (SoundBank* b = engine.service<SoundBank>()) return *b;
  const AudioSettings* settings = engine.service<AudioSettings>();
  const SoundDesign d = design();
  std::unique_ptr<SoundBank> made;
  if (Mixer::of(engine).output() == AudioOutput::Null) {
    // Nobody hears the clips: their lengths are all the run needs of them.
    made = std::make_unique<SoundBank>(d, SoundBank::Samples::LengthsOnly);
  } else {
    const std::string key = settings && !settings->cacheFile.empty() ? buildIdentity() : std::string();
    if (!key.empty()) made = readBankCache(settings->cacheFile, key, d, engine.log());
    if (!made) {
      made = std::make_unique<SoundBank>(d);
      if (!key.empty()) writeBankCache(settings->cacheFile, key, *made, engine.log());
    }
  }
  SoundBank& bank = engine.provide(std::move(made));
  if (settings && !settings->soundsDir.empty()) bank.loadOverrides(settings->soundsDir, engine.log());
  return bank;
}

}  // namespace pd
