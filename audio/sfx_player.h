#pragma once
// The sound player of a scene: every effect is addressed by its sound number, an index into
// availableSfx. An effect goes to source 0, or to source 1 while source 0 is busy, so that a
// sounding effect is never cut.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/clip.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/engine/single_instance.h"

namespace pegdrop {

class SfxPlayer : public pd::SingleInstance<SfxPlayer> {
 public:
  // --- supplied by the scene -----------------------------------------------------------------
  /// 0 and 1: the effect sources, used in turn; 2: the taunt source.
  std::vector<pd::AudioSource*> audioSources;
  /// Index = sound number; at least 80 entries, unused ones empty.
  std::vector<pd::ClipRef> availableSfx;
  std::vector<pd::ClipRef> availableTaunts;

  /// Plays effect sfxID with this pitch; its volume is capped by the stored "SoundVolume".
  void PlaySfx(int sfxID, float newPitch = 1.f, float _volume = 1.f);
  /// PlaySfx on the scene's sound player; nothing when the scene has none (a bare test scene).
  static void PlayIfPresent(int sfxID, float pitch = 1.f, float volume = 1.f) {
    if (instance) instance->PlaySfx(sfxID, pitch, volume);
  }
  void PlaySfxDelayed(int sfxID, float delay, float pitch, float volume);
  /// Waits delay seconds of game time, then PlaySfx.
  pd::Task PlaySfxDelayedCo(int sfxID, float delay, float pitch, float volume);
  /// Plays a taunt on the taunt source at the stored "SoundVolume" (0 when absent).
  void PlayTaunt(int tauntID);
  /// Quietens the music for the end of the match; the effects sounding go on.
  void StopCurrentSfxs();
  /// Fades both effect sources to 0 in about a second of game time; the caller starts it.
  pd::Task SfxVolumeFadeoutCo();
  /// Both effect sources back to the stored "SoundVolume" (1 when absent).
  void ResetSfxVolume();
  void SetGlobalPitch(float newPitch);
  void ResetGlobalPitch();

 private:
  pd::AudioSource* EffectSource(int i) const;
};

}  // namespace pegdrop
