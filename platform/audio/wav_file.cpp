// Reading sound files with SDL's decoder and converter: any .wav it knows becomes a mono
// float clip at the mixer's rate.
#include <SDL.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/audio/sound_bank.h"

namespace pd {

ClipRef loadWav(const std::string& path, std::string& error) {
  SDL_AudioSpec wavFormat;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &wavFormat, &data, &length)) {
    error = std::string("not a readable .wav file (") + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, 1,
                        kAudioRate) < 0) {
    SDL_FreeWAV(data);
    error = std::string("its sample format cannot be converted (") + SDL_GetError() + ")";
    return nullptr;
  }
  std::vector<Uint8> work(size_t(length) * size_t(cvt.len_mult) + 16);
  std::copy(data, data + length, work.begin());
  SDL_FreeWAV(data);
  cvt.buf = work.data();
  cvt.len = int(length);
  if (SDL_ConvertAudio(&cvt) < 0) {
    error = std::string("conversion failed (") + SDL_GetError() + ")";
    return nullptr;
  }
  std::vector<float> samples(size_t(cvt.len_cvt) / sizeof(float));
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
  if (samples.empty()) {
    error = "it holds no sound";
    return nullptr;
  }
  for (float& x : samples)
    if (!std::isfinite(x)) x = 0;
  return makeClip(std::filesystem::path(path).stem().string(), std::move(samples));
}

}  // namespace pd
