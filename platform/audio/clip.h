#pragma once
// Audio clips: mono float samples at a known rate, shared read-only between the game thread
// and the mixer. An empty ClipRef stands for an empty entry of a clip list.
#include <memory>
#include <string>
#include <vector>

namespace pd {

/// Sample rate of the mixer and of every synthesized clip, in frames per second.
inline constexpr int kAudioRate = 48000;

struct AudioClip {
  std::string name;
  int rate = kAudioRate;       ///< frames per second
  size_t frames = 0;           ///< the length; samples holds them unless they were not made
  std::vector<float> samples;  ///< mono, nominally in -1..1; empty in a clip of its length only
  /// Seconds at pitch 1.
  double length() const { return rate > 0 ? double(frames) / rate : 0.0; }
};

using ClipRef = std::shared_ptr<const AudioClip>;

/// A clip made from samples (for the bank and for tests).
inline ClipRef makeClip(std::string name, std::vector<float> samples, int rate = kAudioRate) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->rate = rate;
  c->frames = samples.size();
  c->samples = std::move(samples);
  return c;
}

/// A clip of a known length whose samples were not made, because nobody can hear them: it
/// plays, loops and ends like the full clip, in silence.
inline ClipRef makeLengthOnlyClip(std::string name, size_t frames, int rate = kAudioRate) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->rate = rate;
  c->frames = frames;
  return c;
}

}  // namespace pd
