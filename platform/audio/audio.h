#pragma once
// Installing the audio subsystem: the mixer, where its output goes, and the sound bank.
#include <string>

namespace pd {

class Engine;
class SoundBank;

struct AudioSettings {
  /// Play on the sound card; when false, or when no device opens, the null output is used.
  bool useDevice = false;
  /// Folder of .wav files that replace effect clips by number; empty: none.
  std::string soundsDir;
};

/// Provides the Mixer (and its output device) and the SoundBank as engine services.
void installAudio(Engine& engine, const AudioSettings& settings);

/// The engine's sound bank; synthesized and provided on first use if none was installed.
const SoundBank& soundBank(Engine& engine);

}  // namespace pd
