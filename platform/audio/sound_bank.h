#pragma once
// The game's sounds, made in code at start-up: an effect clip for every sound number the game
// plays (the others stay empty), music tracks that loop without a seam, and a few taunts.
// Optionally, .wav files in a folder replace effect clips by number.
#include <string>
#include <vector>

#include "platform/audio/clip.h"

namespace pd {

class Log;

class SoundBank {
 public:
  static constexpr int kSfxCount = 80;
  /// Music numbers.
  enum Track { kMenuTrack = 0, kMatchTrack = 1 };

  /// Synthesizes the whole bank.
  SoundBank();

  /// Replaces effect clips with the files N.wav (N a sound number, 0..79) found in dir.
  /// A file that cannot be read or is not a sound number is skipped with a warning naming it;
  /// the synthesized clip stays. Returns the number of clips replaced.
  int loadOverrides(const std::string& dir, Log& log);

  /// Index = sound number; kSfxCount entries, the unused ones empty.
  const std::vector<ClipRef>& sfx() const { return sfx_; }
  /// Index = music number.
  const std::vector<ClipRef>& music() const { return music_; }
  const std::vector<ClipRef>& taunts() const { return taunts_; }

 private:
  std::vector<ClipRef> sfx_, music_, taunts_;
};

/// Reads a .wav file as a mono clip at kAudioRate. On failure returns null and sets error.
ClipRef loadWav(const std::string& path, std::string& error);

}  // namespace pd
