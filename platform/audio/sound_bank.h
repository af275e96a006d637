#pragma once
// The bank of a run's sounds: an effect clip for every sound number (the unused ones empty),
// music tracks that loop and taunts, made once from a sound design that the game supplies.
// Optionally, .wav files in a folder replace effect clips by number.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/clip.h"

namespace pd {

class Log;

/// What each number sounds like: a maker for every clip. Makers are deterministic.
struct SoundDesign {
  using Maker = std::function<ClipRef()>;
  /// Effect numbers run 0 .. effectCount - 1.
  int effectCount = 0;
  /// Effect makers by sound number; numbers without one stay empty.
  std::vector<std::pair<int, Maker>> effects;
  /// Music makers by music number; each runs on a thread of its own (they are most of the work).
  std::vector<Maker> music;
  std::vector<Maker> taunts;
};

class SoundBank {
 public:
  enum class Samples {
    Made,        ///< every clip with its samples
    LengthsOnly  ///< clips of their lengths only, for a run that nobody hears (no sound device)
  };
  /// Makes every clip of the design.
  explicit SoundBank(const SoundDesign& design, Samples samples = Samples::Made);
  /// A bank of clips made before (read back from where a run kept them).
  SoundBank(std::vector<ClipRef> sfx, std::vector<ClipRef> music, std::vector<ClipRef> taunts);

  /// Replaces effect clips with the files N.wav (N a sound number) found in dir.
  /// A file that cannot be read or is not a sound number is skipped with a warning naming it;
  /// the made clip stays. Returns the number of clips replaced.
  int loadOverrides(const std::string& dir, Log& log);

  /// Index = sound number; effectCount entries, the unused ones empty.
  const std::vector<ClipRef>& sfx() const { return sfx_; }
  /// Index = music number.
  const std::vector<ClipRef>& music() const { return music_; }
  const std::vector<ClipRef>& taunts() const { return taunts_; }

 private:
  std::vector<ClipRef> sfx_, music_, taunts_;
};

/// What a sound file may be: a sound effect, not a recording of a concert. Files beyond these
/// are refused before they are decoded, since decoding and converting take many times their size.
inline constexpr uint64_t kMaxSoundFileBytes = 16u << 20;
inline constexpr int kMinSoundRate = 8000, kMaxSoundRate = 192000;  // Hz
inline constexpr int kMaxSoundChannels = 8;
inline constexpr double kMaxSoundSeconds = 30;

/// Reads a .wav file as a mono clip at kAudioRate. On failure returns null and sets error.
ClipRef loadWav(const std::string& path, std::string& error);

}  // namespace pd
