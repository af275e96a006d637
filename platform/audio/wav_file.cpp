// Reading sound files with SDL's decoder and converter: any .wav it knows becomes a mono
// float clip at the mixer's rate.
#include <SDL.h>
#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/audio/sound_bank.h"

namespace pd {

namespace {
// What makes a decoded file's sound unfit for the mixer, or empty.
std::string soundProblem(const SDL_AudioSpec& f, Uint32 length) {
  if (f.freq < kMinSoundRate || f.freq > kMaxSoundRate)
    return fmt::format("its rate of {} Hz is outside {}..{} Hz", f.freq, kMinSoundRate, kMaxSoundRate);
  if (f.channels < 1 || f.channels > kMaxSoundChannels)
    return fmt::format("it has {} channels, at most {}", int(f.channels), kMaxSoundChannels);
  // 16-bit stereo takes 4 bytes a frame, so 176400 bytes at 44100 Hz last one second.
  const double frameBytes = double(f.channels) * (SDL_AUDIO_BITSIZE(f.format) / 8.0);
  const double seconds = frameBytes > 0 ? double(length) / frameBytes / f.freq : 0;
  if (seconds > kMaxSoundSeconds) return fmt::format("it lasts {:.0f} s, at most {:.0f}", seconds, kMaxSoundSeconds);
  return {};
}
}  // namespace

// Returns null with error set on failure, and leaves error untouched on success. The checks run
// from cheap to costly, so a file over the size limit is refused before SDL loads it.
ClipRef loadWav(const std::string& path, std::string& error) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot be read (" + ec.message() + ")";
    return nullptr;
  }
  if (size > kMaxSoundFileBytes) {
    error = fmt::format("it is too large ({} bytes, at most {})", size, kMaxSoundFileBytes);
    return nullptr;
  }
  SDL_AudioSpec wavFormat;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &wavFormat, &data, &length)) {
    error = std::string("not a readable .wav file (") + SDL_GetError() + ")";
    return nullptr;
  }
  // From here SDL's buffer is ours to release, so each way out has to pass SDL_FreeWAV, until the
  // copy below replaces it.
  if (std::string problem = soundProblem(wavFormat, length); !problem.empty()) {
    SDL_FreeWAV(data);
    error = problem;
    return nullptr;
  }
  SDL_AudioCVT cvt;
  // Only a negative result is a failure; 0 means the file already has the wanted format.
  if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, 1,
                        kAudioRate) < 0) {
    SDL_FreeWAV(data);
    error = std::string("its sample format cannot be converted (") + SDL_GetError() + ")";
    return nullptr;
  }
  // SDL converts in place and the data may grow on the way, by up to len_mult times, so the buffer
  // is sized for that before the copy.
  std::vector<Uint8> work(size_t(length) * size_t(cvt.len_mult) + 16);
  std::copy(data, data + length, work.begin());
  SDL_FreeWAV(data);
  cvt.buf = work.data();
  cvt.len = int(length);
  if (SDL_ConvertAudio(&cvt) < 0) {
    error = std::string("conversion failed (") + SDL_GetError() + ")";
    return nullptr;
  }
  // len_cvt is the converted size in bytes, not the size of the work buffer, whose tail is left
  // behind.
  std::vector<float> samples(size_t(cvt.len_cvt) / sizeof(float));
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
  if (samples.empty()) {
    error = "it holds no sound";
    return nullptr;
  }
  // A float file can carry NaN or infinity, which would spread through any sum it is mixed into.
  for (float& x : samples)
    if (!std::isfinite(x)) x = 0;
  // The clip is named after the file without folder or extension: sounds/drop.wav becomes drop.
  return makeClip(std::filesystem::path(path).stem().string(), std::move(samples));
}

}  // namespace pd
