#pragma once
// The mixer: an engine service and system that keeps the audio sources' sounds moving in real
// time on the game thread, and mixes them (float, stereo) for the output on the audio thread.
//
// The game thread is the only writer of sources and their sounds; it sends the mixer short
// commands through a lock-free queue. The audio thread only reads that queue and its own
// voices: render() never allocates and never waits on a lock.
#include <atomic>
#include <memory>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/engine/system.h"

namespace pd {

class AudioSource;
class Engine;
class WavWriter;

/// Where the mix goes.
enum class AudioOutput {
  Null,    ///< nowhere: voices move on as real time passes, unmixed (headless, muted, no device)
  Device,  ///< the sound card's callback pulls the mix
  Manual,  ///< nothing mixes until render() is called (tests)
  File,    ///< mixed on the game thread as real time passes, into a WAV file (--audio-out)
};

/// One instruction from the game thread to the audio thread. Plain data.
struct MixCommand {
  /// ReleaseSlot: the source is gone; its loop stops and its one-shots play on to their end.
  enum Kind : uint8_t { Start, StopVoice, StopSlot, ReleaseSlot, Params };
  Kind kind = Params;
  bool loop = false, mute = false;
  bool reset = false;  // Params of a newly attached source: no ramp from the old level
  uint16_t slot = 0;
  uint32_t voice = 0;
  const float* data = nullptr;
  uint32_t frames = 0;
  float step = 1;   // clip frames per output frame at pitch 1
  float scale = 1;  // one-shot volume scale
  float volume = 1, pitch = 1;
};

class Mixer : public System {
 public:
  static constexpr int kChannels = 2;
  static constexpr int kMaxVoices = 96;
  static constexpr int kMaxSources = 128;
  static constexpr uint32_t kQueueSize = 4096;
  /// The mix never goes past this: a limiter holds louder moments to it (below full scale).
  static constexpr float kCeiling = 0.9f;

  Mixer(Engine& engine, AudioOutput output);
  ~Mixer() override;

  /// The engine's mixer; a null-output one is installed first if there is none yet.
  static Mixer& of(Engine& engine);

  AudioOutput output() const { return output_; }
  /// Mixes into this file from now on, in place of any other output.
  void setFileOutput(std::unique_ptr<WavWriter> file);
  /// Falls back to the null output (the device could not be opened, or went away).
  void setOutput(AudioOutput o) { output_ = o; }

  /// Mixes frames of interleaved stereo floats into out (overwriting it), in -1..1.
  /// Audio thread (or the test's thread with Manual output). Never allocates or locks.
  void render(float* out, int frames);
  /// As render, without the clamp to -1..1: what the file output keeps.
  void mix(float* out, int frames);
  /// Moves the voices on by frames exactly as render would, without mixing them (the null
  /// output; tests). Same thread as render.
  void advance(int frames);
  /// Voices the audio side is mixing now (audio thread / Manual only).
  int renderingVoices() const;

  /// Commands dropped because the queue was full (the audio side fell far behind).
  uint64_t droppedCommands() const { return dropped_; }

  void beginFrame() override;

 private:
  friend class AudioSource;
  struct Voice;
  struct Slot;

  int attach(AudioSource& s);
  void detach(AudioSource& s);
  void send(const MixCommand& c);
  void retain(const ClipRef& c);
  void applyCommands();
  void moveOn(Voice& v, int frames) const;
  void settleGains();
  void limit(float* out, int frames);

  Engine& engine_;
  AudioOutput output_;
  // Game-thread side.
  std::vector<AudioSource*> sources_;
  std::vector<AudioSource*> slots_;  // slot index -> owner (null: free)
  std::vector<ClipRef> retained_;    // clips the audio side may still read: kept for the run
  uint64_t dropped_ = 0;
  bool warnedSlots_ = false;
  double nullBacklog_ = 0;  // output frames owed by the null or file output
  std::unique_ptr<WavWriter> file_;
  std::vector<float> fileBlock_;
  // Shared queue.
  std::unique_ptr<MixCommand[]> queue_;
  std::atomic<uint32_t> write_{0}, read_{0};
  // Audio-thread side.
  std::unique_ptr<Voice[]> voices_;
  std::unique_ptr<Slot[]> rslots_;
  float limiterGain_ = 1;
};

}  // namespace pd
