/*
 * Derives match seeds and draws floats below 1, all through splitMix64, whose state argument moves
 * on with each call.
 */
#include "platform/tournament/match_random.h"

#include <random>

#include "platform/engine/random.h"

namespace pd {

uint64_t matchSeed(uint64_t runSeed, int64_t k) {
  uint64_t st = runSeed ^ (uint64_t(k) * 0xd1b54a32d192ed03ull);
  // Run once for its effect on st alone: the seed comes from the second output.
  splitMix64(st);
  return splitMix64(st) & kSeedMask;
}

uint64_t freshRunSeed() {
  std::random_device rd;
  uint64_t s = (uint64_t(rd()) << 32) ^ rd();
  return splitMix64(s) & kSeedMask;
}

void MatchRandom::reseed(uint64_t seed) {
  seed_ = seed;
  state_ = seed;
  draws_ = 0;
}

float MatchRandom::value() {
  ++draws_;
  return float(splitMix64(state_) >> 40) * (1.0f / 16777216.0f);
}

}  // namespace pd
