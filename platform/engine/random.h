#pragma once
// The engine's random generator, for effects only (sparks, jitter). Seedable, and the same
// on every platform: the mapping to floats is our own, not the standard library's.
#include <cstdint>

namespace pd {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) { setSeed(seed); }
  void setSeed(uint64_t seed);
  uint64_t next();
  /// Uniform in [0, 1).
  float value();
  /// Uniform in [lo, hi) for floats.
  float range(float lo, float hi) { return lo + (hi - lo) * value(); }
  /// Uniform integer in [lo, hi) (hi exclusive); lo when hi <= lo.
  int range(int lo, int hi);

 private:
  uint64_t s_[2];
};

/// SplitMix64 step: a good way to derive independent seeds.
uint64_t splitMix64(uint64_t& state);

}  // namespace pd
