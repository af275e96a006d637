#pragma once
// The tournament platform's per-match random sequence. Every value is uniform and strictly
// below 1, so trunc(v * n) is always a valid index into a list of n entries.
#include <cstdint>

namespace pd {

/// Seeds are kept to 53 bits so that the trace and any JSON reader show them exactly.
inline constexpr uint64_t kSeedMask = (uint64_t(1) << 53) - 1;

/// The seed of match k (1 for the first match of the run) of a run seeded with runSeed.
/// Different k give unrelated sequences; the same pair always gives the same seed.
uint64_t matchSeed(uint64_t runSeed, int64_t k);

/// A fresh run seed from the operating system's entropy source (used when no --seed is given).
uint64_t freshRunSeed();

class MatchRandom {
 public:
  explicit MatchRandom(uint64_t seed = 0) { reseed(seed); }
  void reseed(uint64_t seed);
  uint64_t seed() const { return seed_; }
  /// Uniform in [0, 1): 24 random bits, so every value is an exact float below 1.
  float value();
  /// Values drawn since the last reseed.
  int64_t draws() const { return draws_; }

 private:
  uint64_t seed_ = 0, state_ = 0;
  int64_t draws_ = 0;
};

}  // namespace pd
