#pragma once
// Installing the audio subsystem: the mixer and where its output goes; and the sound bank,
// made from the game's sound design the first time the game asks for it.
#include <string>

namespace pd {

class Engine;
class SoundBank;
struct SoundDesign;

struct AudioSettings {
  /// Play on the sound card; when false, or when no device opens, the null output is used.
  bool useDevice = false;
  /// Folder of .wav files that replace effect clips by number; empty: none.
  std::string soundsDir;
  /// Where a bank that is heard is kept between runs of one build (bank_cache.h); empty: not kept.
  std::string cacheFile;
  /// Mix into this WAV file as real time passes, instead of a sound card; empty: none.
  std::string outFile;
};

/// Provides the Mixer (and its output device or file) as an engine service, and keeps the
/// settings for the sound bank. Returns the problem of a file that cannot be made, else empty.
std::string installAudio(Engine& engine, const AudioSettings& settings);

/// The engine's sound bank: made from design() on the first call (with the clips of the
/// settings' soundsDir in place of the made ones), the same bank on every later call. With the
/// null output its clips have their lengths only; otherwise it is read from the settings'
/// cacheFile when this build kept it there, else made and kept.
const SoundBank& soundBank(Engine& engine, SoundDesign (*design)());

}  // namespace pd
