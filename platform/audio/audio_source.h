#pragma once
// An audio source: a component that plays one looping track (clip + play) and any number of
// overlapping one-shot clips. Its volume, pitch and mute apply to everything sounding on it,
// also to clips already playing: a pitch change bends a sounding effect, lowering the volume
// fades it. Playback follows real time (the time scale does not slow it).
#include <cstdint>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/engine/component.h"

namespace pd {

class Mixer;

class AudioSource : public Component {
 public:
  static constexpr float kMaxPitch = 8.f;

  // --- settings (apply at once to everything sounding) --------------------------------------
  float volume() const { return volume_; }
  /// 0..1; values outside are clamped.
  void setVolume(float v);
  float pitch() const { return pitch_; }
  /// Playback speed factor, 0..kMaxPitch (0 holds the sound still); clamped.
  void setPitch(float p);
  bool mute() const { return mute_; }
  void setMute(bool m);
  bool loop() const { return loop_; }
  /// Applies to the next play().
  void setLoop(bool l) { loop_ = l; }

  // --- the track ----------------------------------------------------------------------------
  const ClipRef& clip() const { return clip_; }
  /// Puts a clip on the source; a different clip stops the one that was playing.
  void setClip(ClipRef c);
  /// Starts the source's clip from the beginning (restarting it if it plays); one-shots go on.
  void play();
  /// Stops the track and every one-shot.
  void stop();

  // --- one-shots ----------------------------------------------------------------------------
  /// Starts c once, overlapping whatever plays; volumeScale (0..1) times the source's volume.
  /// False when nothing starts (an empty clip, or the source is inactive).
  bool playOneShot(const ClipRef& c, float volumeScale = 1.f);

  /// Anything still sounding (track or one-shot), following the clips' lengths in real time.
  bool isPlaying() const { return !voices_.empty(); }
  /// Sounds currently playing on this source.
  int voiceCount() const { return int(voices_.size()); }

  void onCreate() override;
  /// An inactive source is silent: whatever played stops.
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class Mixer;
  struct Voice {
    uint32_t id;
    ClipRef clip;
    double position;  // in clip frames
    float scale;
    bool loop, track;
  };
  /// Moves every voice on by realDt seconds at the current pitch; ended voices go.
  void advance(double realDt);
  void ensureMixer();
  void startVoice(Voice v);
  void stopTrackVoice();
  void sendParams();

  Mixer* mixer_ = nullptr;
  int slot_ = -1;
  float volume_ = 1, pitch_ = 1;
  bool mute_ = false, loop_ = false;
  ClipRef clip_;
  std::vector<Voice> voices_;
};

}  // namespace pd
