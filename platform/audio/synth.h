#pragma once
// Small building blocks for the sounds made in code: tones with envelopes and glides, noise
// bursts, a one-pole filter. Everything is deterministic (fixed-seed noise, table sines).
#include <cstdint>
#include <vector>

#include "platform/audio/clip.h"

namespace pd::synth {

enum class Wave { Sine, Triangle, Square, Saw };

struct Tone {
  double start = 0;     ///< seconds into the buffer
  double length = 0.2;  ///< seconds before the release
  double freq = 440;    ///< Hz at the start
  double freqEnd = 0;   ///< Hz at the end of length (exponential glide); 0: no glide
  float amp = 0.5f;
  Wave wave = Wave::Sine;
  float attack = 0.002f;                  ///< seconds of linear rise
  float decay = 0;                        ///< exponential time constant in seconds; 0: held
  float release = 0.01f;                  ///< seconds of linear fall after length
  float vibratoHz = 0, vibratoDepth = 0;  ///< depth as a fraction of the frequency
};

struct Noise {
  double start = 0, length = 0.1;
  float amp = 0.3f;
  float decay = 0.05f;  ///< exponential time constant; 0: held
  float attack = 0.001f;
  float lowpass = 0;   ///< Hz, one-pole; 0: none
  float highpass = 0;  ///< Hz, one-pole; 0: none
};

/// While one lives on a thread, the sounds made on that thread are measured, not rendered:
/// buffers hold no samples and finish() gives a clip of the right length without them.
class LengthsOnly {
 public:
  LengthsOnly();
  ~LengthsOnly();
  LengthsOnly(const LengthsOnly&) = delete;
  LengthsOnly& operator=(const LengthsOnly&) = delete;
  static bool active();

 private:
  bool outer_;
};

/// A buffer being written. With wrap, sound past the end continues at the start, so a loop
/// of the buffer has no seam.
struct Buffer {
  size_t frames;
  std::vector<float> s;  // frames samples, or none while measuring
  bool wrap = false;
  explicit Buffer(double seconds, bool wrapAround = false)
      : frames(size_t(seconds * kAudioRate + 0.5)),
        s(LengthsOnly::active() ? 0 : frames, 0.f),
        wrap(wrapAround) {}
};

void add(Buffer& b, const Tone& t);
/// A bell: the fundamental and a few bright partials, each fading faster than the last.
void bell(Buffer& b, double start, double freq, float amp, float decay);
void add(Buffer& b, const Noise& n, uint32_t seed = 1);
/// Equal-tempered frequency of a MIDI note number (69 = 440 Hz).
double midi(double note);
/// Scales the peak to peak and fades the last few milliseconds (not for wrapped buffers).
ClipRef finish(std::string name, Buffer&& b, float peak = 0.9f);

}  // namespace pd::synth
