#pragma once
// The mix written to a file instead of a sound card (--audio-out): a WAV of 32-bit float stereo
// at the mixer's rate, so that what would be heard can be measured. Samples above full scale
// are kept as mixed, before the output's clamp, so clipping shows in the file.
#include <cstdint>
#include <cstdio>
#include <string>

namespace pd {

class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  /// Completes the header.
  ~WavWriter();

  /// Creates (or empties) path. Returns the problem with the system's message; empty when open.
  std::string open(const std::string& path, int rate, int channels);
  /// Appends frames of interleaved samples; after a failure nothing more is written.
  void write(const float* samples, int frames);
  /// The first failure, empty while every write went through.
  const std::string& problem() const { return problem_; }

 private:
  void finish();
  std::FILE* file_ = nullptr;
  std::string path_, problem_;
  int rate_ = 48000, channels_ = 2;
  uint64_t frames_ = 0;
};

}  // namespace pd
