/*
 * Spreads one seed over two state words and steps them, so equal seeds and equal calls give equal
 * sequences.
 */
#include "platform/engine/random.h"

namespace pd {

uint64_t splitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

void Random::setSeed(uint64_t seed) {
  uint64_t st = seed;
  s_[0] = splitMix64(st);
  s_[1] = splitMix64(st);
}

// xorshift128+
uint64_t Random::next() {
  uint64_t s1 = s_[0];
  const uint64_t s0 = s_[1];
  s_[0] = s0;
  s1 ^= s1 << 23;
  s_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return s_[1] + s0;
}

float Random::value() {
  // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, still below
  // 1.
  return float(next() >> 40) * (1.0f / 16777216.0f);
}

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  return lo + int(next() % uint64_t(hi - lo));
}

}  // namespace pd
