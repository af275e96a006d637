/*
 * Streams float samples to a WAV file whose length is unknown until the end. open() writes a
 * header stating no data, write() appends samples and counts frames, and finish() goes back to the
 * start to write the header again with the real size. The first failure is kept in problem_, which
 * stops later writes and leaves the header as it was.
 */
#include "platform/audio/wav_writer.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <limits>
#include <vector>

namespace pd {

namespace {

// Lowest byte first, as WAV requires, whatever the host's order: 0x01020304 becomes 04 03 02 01.
void put32(std::vector<unsigned char>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void put16(std::vector<unsigned char>& b, uint16_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}

// RIFF header of a float WAV holding dataBytes of samples.
std::vector<unsigned char> header(int rate, int channels, uint32_t dataBytes) {
  std::vector<unsigned char> b;
  // The 44 bytes at once: growing from empty inside insert() trips a false overflow warning
  // of gcc 12.
  b.reserve(44);
  const uint16_t blockAlign = uint16_t(channels * 4);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the
  // samples.
  put32(b, 36 + dataBytes);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(b, 16);
  put16(b, 3);  // IEEE float
  put16(b, uint16_t(channels));
  put32(b, uint32_t(rate));
  // Bytes per second; stereo at 48000 Hz gives 48000 * 8 = 384000.
  put32(b, uint32_t(rate) * blockAlign);
  put16(b, blockAlign);
  put16(b, 32);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put32(b, dataBytes);
  return b;
}

}  // namespace

WavWriter::~WavWriter() {
  finish();
}

std::string WavWriter::open(const std::string& path, int rate, int channels) {
  // A file still open is completed first, while rate_, channels_ and frames_ still describe it.
  finish();
  path_ = path;
  rate_ = rate;
  channels_ = channels;
  frames_ = 0;
  problem_.clear();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return fmt::format("--audio-out {}: {}", path, std::strerror(errno));
  const auto h = header(rate, channels, 0);
  if (std::fwrite(h.data(), 1, h.size(), file_) != h.size())
    problem_ = fmt::format("--audio-out {}: {}", path, std::strerror(errno));
  return problem_;
}

void WavWriter::write(const float* samples, int frames) {
  if (!file_ || !problem_.empty() || frames <= 0) return;
  const size_t n = size_t(frames) * size_t(channels_);
  if (std::fwrite(samples, sizeof(float), n, file_) != n) {
    problem_ = fmt::format("--audio-out {}: {}", path_, std::strerror(errno));
    return;
  }
  // Counted after a complete write, so the final header covers just the frames that went through.
  frames_ += uint64_t(frames);
}

void WavWriter::finish() {
  if (!file_) return;
  // A file past the format's 4 GiB keeps the largest size it can state.
  const uint64_t bytes = frames_ * uint64_t(channels_) * 4;
  // The 36 is held back so that header() can add it without overflowing 32 bits.
  const uint32_t data = uint32_t(std::min<uint64_t>(bytes, std::numeric_limits<uint32_t>::max() - 36));
  if (problem_.empty()) {
    const auto h = header(rate_, channels_, data);
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size())
      problem_ = fmt::format("--audio-out {}: {}", path_, std::strerror(errno));
  }
  // Closing flushes what stdio still buffers, so a full disk may show up only here.
  if (std::fclose(file_) != 0 && problem_.empty())
    problem_ = fmt::format("--audio-out {}: {}", path_, std::strerror(errno));
  // Makes a second call, such as the destructor's, do nothing.
  file_ = nullptr;
  if (!problem_.empty()) std::fprintf(stderr, "pegdrop: %s\n", problem_.c_str());
}

}  // namespace pd
