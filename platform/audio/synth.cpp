/*
 * Mixes tones and noise bursts into a float buffer by adding samples, then turns the buffer into a
 * clip. A sound starts as a Buffer; add() and bell() sum into it in any order, and finish()
 * consumes it, so levels matter only relative to each other until the final scaling. A per-thread
 * flag, set by LengthsOnly and read when a Buffer is built, leaves the sample vector empty; the
 * add() calls then return at once and finish() passes on just the frame count.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pd::synth {

namespace {

constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;
constexpr double kTwoPi = 6.283185307179586;

// The entry after the last repeats the start of the cycle, so interpolation can read i + 1 at i =
// 4095 without wrapping the index. The table is built on first use and shared afterwards.
const std::array<float, kTableSize + 1>& sineTable() {
  static const auto table = [] {
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i) t[i] = float(std::sin(kTwoPi * i / kTableSize));
    return t;
  }();
  return table;
}

// A full turn is 2^32, so unsigned overflow wraps the phase by itself. The top 12 bits pick the
// entry and the low 20 blend towards the next: phase 0x40000000 gives entry 1024, fraction 0, the
// crest of the sine.
inline float tableSine(const float* t, uint32_t phase) {
  const uint32_t i = phase >> (32 - kTableBits);
  const float frac = float(phase & ((1u << (32 - kTableBits)) - 1)) * (1.f / float(1u << (32 - kTableBits)));
  return t[i] + (t[i + 1] - t[i]) * frac;
}

inline float wave(Wave w, const float* t, uint32_t phase) {
  switch (w) {
    case Wave::Sine:
      return tableSine(t, phase);
    // Rises from -1 at phase 0 to 1 at half a turn, then falls back; a quarter turn gives 4 * 0.25
    // - 1 = 0.
    case Wave::Triangle: {
      const float x = float(phase) * (1.f / 4294967296.f);
      return x < 0.5f ? 4.f * x - 1.f : 3.f - 4.f * x;
    }
    case Wave::Square:
      return phase < 0x80000000u ? 0.7f : -0.7f;
    case Wave::Saw:
      return float(phase) * (2.f / 4294967296.f) - 1.f;
  }
  return 0;
}

// An index before the buffer is dropped even with wrap. One past the end is dropped or folded
// back: with 1000 samples, 1003 lands on 3.
inline void put(Buffer& b, int64_t i, float x) {
  const int64_t n = int64_t(b.s.size());
  if (i < 0 || n == 0) return;
  if (i >= n) {
    if (!b.wrap) return;
    i %= n;
  }
  b.s[size_t(i)] += x;
}

// Phase units per sample; a quarter of kAudioRate gives 2^30, four samples a cycle.
inline double phaseStep(double hz) {
  return hz / kAudioRate * 4294967296.0;
}

}  // namespace

namespace {
thread_local bool measuring = false;
}  // namespace

// Keeps the previous flag so that guards can nest: an inner one restores true, and just the
// outermost switches rendering back on.
LengthsOnly::LengthsOnly() : outer_(measuring) {
  measuring = true;
}

LengthsOnly::~LengthsOnly() {
  measuring = outer_;
}

bool LengthsOnly::active() {
  return measuring;
}

// Twelve notes double the frequency, so 81 gives 880 Hz; fractions of a note work too.
double midi(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

namespace {

/// The sample loop of a tone, specialised on its wave and on whether its pitch moves.
/// Two passes (body, then release) keep the inner loops free of envelope branches.
template <Wave W, bool Moving>
void renderTone(Buffer& b, const Tone& t, int64_t first, int64_t count, int64_t body, int64_t rel,
                int64_t att) {
  const float* table = sineTable().data();
  float* out = b.s.data();
  const int64_t n = int64_t(b.s.size());
  // Without wrap, add() has already returned for a tone starting at or past the end.
  int64_t j = b.wrap ? first % n : first;
  double step = phaseStep(t.freq);
  // Going through int64_t keeps the conversion defined for steps beyond 32 bits, which then reduce
  // modulo 2^32.
  const uint32_t fixedStep = uint32_t(int64_t(step));
  // The body-th root of the frequency ratio: multiplied in once per body sample, it brings the
  // step to freqEnd just as the release begins.
  const double glide = t.freqEnd > 0 ? std::pow(t.freqEnd / t.freq, 1.0 / double(body)) : 1.0;
  // Per-sample factor that leaves 1/e, about 37%, of the level after decay seconds.
  const float fall = t.decay > 0 ? float(std::exp(-1.0 / (t.decay * kAudioRate))) : 1.f;
  const uint32_t vibStep = uint32_t(int64_t(phaseStep(t.vibratoHz)));
  uint32_t phase = 0, vib = 0;
  auto advance = [&](bool inBody) {
    if constexpr (Moving) {
      // Vibrato bends a copy of the step, so it does not build up in the glide. The glide stops
      // with the body, and the release holds the final pitch.
      double s = step;
      if (t.vibratoDepth > 0) s *= 1.0 + t.vibratoDepth * tableSine(table, vib);
      phase += uint32_t(int64_t(s));
      vib += vibStep;
      if (inBody) step *= glide;
    } else {
      (void)inBody;
      phase += fixedStep;
    }
  };
  // Body: attack ramp, then the decay.
  float env = t.amp, rise = 0.f, g = 0.f;
  const float riseStep = 1.f / float(att);
  // The buffer's end may cut the tone inside its body; the release loop then has nothing to do.
  const int64_t bodyEnd = std::min(body, count);
  int64_t i = 0;
  for (; i < bodyEnd; ++i) {
    // The decay already runs during the attack, so a decaying tone peaks a little below amp. The
    // first sample is silent because rise starts at 0.
    g = env * rise;
    out[j] += g * wave(W, table, phase);
    rise = std::min(1.f, rise + riseStep);
    env *= fall;
    if (++j == n) {
      if (!b.wrap) return;
      j = 0;
    }
    advance(true);
    // A decayed tone is inaudible long before its nominal end.
    if ((i & 255) == 255 && t.decay > 0 && i > att && env < 1e-4f * t.amp) return;
  }
  // Release: a straight fall from the level the body reached.
  const float drop = g / float(std::max<int64_t>(rel, 1));
  // From a level of 0.4 with rel = 4 the samples get 0.3, 0.2, 0.1 and 0; the max stops rounding
  // from taking the level below zero.
  for (; i < count; ++i) {
    g = std::max(0.f, g - drop);
    out[j] += g * wave(W, table, phase);
    if (++j == n) {
      if (!b.wrap) return;
      j = 0;
    }
    advance(false);
  }
}

// Chooses once per tone whether the step must be recomputed for each sample; a steady pitch uses
// the fixed integer step.
template <Wave W>
void renderTone(Buffer& b, const Tone& t, int64_t first, int64_t count, int64_t body, int64_t rel,
                int64_t att) {
  if (t.freqEnd > 0 || t.vibratoDepth > 0)
    renderTone<W, true>(b, t, first, count, body, rel, att);
  else
    renderTone<W, false>(b, t, first, count, body, rel, att);
}

}  // namespace

void add(Buffer& b, const Tone& t) {
  if (b.s.empty()) return;  // measured only
  const int64_t first = int64_t(t.start * kAudioRate);
  // Body and attack are at least one sample because renderTone divides by both.
  const int64_t body = std::max<int64_t>(1, int64_t(t.length * kAudioRate));
  const int64_t rel = int64_t(t.release * kAudioRate);
  const int64_t att = std::max<int64_t>(1, int64_t(t.attack * kAudioRate));
  int64_t count = body + rel;
  // A tone of 300 samples starting at 900 in a buffer of 1000 keeps 100. A wrapped buffer keeps
  // the full count, so a long tone may overlap itself.
  if (!b.wrap) count = std::min<int64_t>(count, int64_t(b.s.size()) - first);
  if (count <= 0) return;
  switch (t.wave) {
    case Wave::Sine:
      renderTone<Wave::Sine>(b, t, first, count, body, rel, att);
      break;
    case Wave::Triangle:
      renderTone<Wave::Triangle>(b, t, first, count, body, rel, att);
      break;
    case Wave::Square:
      renderTone<Wave::Square>(b, t, first, count, body, rel, att);
      break;
    case Wave::Saw:
      renderTone<Wave::Saw>(b, t, first, count, body, rel, att);
      break;
  }
}

void bell(Buffer& b, double start, double freq, float amp, float decay) {
  // Partials of a small struck bar: bright, slightly inharmonic, the high ones short.
  static constexpr float ratio[] = {1.f, 2.f, 3.01f, 4.17f};
  static constexpr float gain[] = {1.f, 0.45f, 0.22f, 0.1f};
  for (int k = 0; k < 4; ++k) {
    Tone t;
    t.start = start;
    t.freq = freq * ratio[k];
    t.amp = amp * gain[k];
    t.attack = 0.0015f;
    // With decay 0.6 the partials get 0.6, 0.3, 0.2 and 0.15 s. Each lasts five time constants,
    // leaving under 1% for the release to remove.
    t.decay = decay / float(1 + k);
    t.length = decay * 5.0 / (1 + k);
    t.release = 0.02f;
    add(b, t);
  }
}

void add(Buffer& b, const Noise& n, uint32_t seed) {
  if (b.s.empty()) return;
  const int64_t first = int64_t(n.start * kAudioRate);
  const int64_t count = int64_t(n.length * kAudioRate);
  const int64_t att = std::max<int64_t>(1, int64_t(n.attack * kAudioRate));
  const float fall = n.decay > 0 ? float(std::exp(-1.0 / (n.decay * kAudioRate))) : 1.f;
  // The neutral values switch the filters off: lp = 1 makes low follow the noise exactly, and hp =
  // 0 keeps slow at zero, so nothing is subtracted.
  const float lp = n.lowpass > 0 ? float(1.0 - std::exp(-kTwoPi * n.lowpass / kAudioRate)) : 1.f;
  const float hp = n.highpass > 0 ? float(1.0 - std::exp(-kTwoPi * n.highpass / kAudioRate)) : 0.f;
  // The + 1 gives seed 0 a non-zero state; the xorshift below would stay at zero for good.
  uint32_t x = seed * 2654435761u + 1;
  float env = 1.f, low = 0.f, slow = 0.f;
  for (int64_t i = 0; i < count; ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    const float white = float(x) * (2.f / 4294967296.f) - 1.f;
    low += lp * (white - low);
    // The high-pass is what remains after subtracting this slower average from low.
    slow += hp * (low - slow);
    const float tail = i > count - 96 ? float(count - i) / 96.f : 1.f;  // no click at the cut
    put(b, first + i, n.amp * env * tail * (i < att ? float(i) / float(att) : 1.f) * (low - slow));
    env *= fall;
  }
}

ClipRef finish(std::string name, Buffer&& b, float peak) {
  // Compares sizes rather than asking for the flag, so what counts is whether the buffer was built
  // while measuring.
  if (b.s.size() != b.frames) return makeLengthOnlyClip(std::move(name), b.frames);
  float top = 0;
  for (float x : b.s) top = std::max(top, std::fabs(x));
  // A silent buffer is left as it is, which avoids dividing by zero. Quiet sounds are raised as
  // well: a top of 0.45 with peak 0.9 doubles every sample.
  if (top > 0) {
    const float g = peak / top;
    for (float& x : b.s) x *= g;
  }
  if (!b.wrap) {
    // At most 5 ms, less for a shorter buffer, ending on exactly zero. In a wrapped buffer this
    // would put a dip at the loop's seam.
    const size_t fade = std::min<size_t>(b.s.size(), kAudioRate / 200);
    for (size_t i = 0; i < fade; ++i) b.s[b.s.size() - 1 - i] *= float(i) / float(fade);
  }
  return makeClip(std::move(name), std::move(b.s));
}

}  // namespace pd::synth
