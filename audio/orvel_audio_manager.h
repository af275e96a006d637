#pragma once
// The music manager: one for the whole run, made in the boot scene and kept across scene
// loads. Owns the music source, writes the first-run defaults of the store, plays the music.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/clip.h"
#include "platform/engine/single_instance.h"

namespace pegdrop {

class OrvelAudioManager : public pd::SingleInstance<OrvelAudioManager> {
 public:
  /// The music's volume under the end of a match (its outros and tally), at most.
  static constexpr float kEndOfMatchMusicVolume = 0.15f;

  // --- supplied by the scene -----------------------------------------------------------------
  /// The music tracks; a track's index is its music number. Track 0 plays at start-up.
  std::vector<pd::ClipRef> availableBgms;
  pd::AudioSource* musicAso = nullptr;

  void onCreate() override;
  void onStart() override;

  /// Plays track clipID in a loop at the stored music volume; an empty entry changes nothing.
  void PlayMusic(int clipID);
  /// Sets the music volume now; stores nothing.
  void UpdateMusicVolume(float newVolume);
  /// Lowers the music to newVolume unless the player's music is already quieter.
  void ForceUpdateMusicVolume(float newVolume);
  void MuteAudio();
  void UnMuteAudio();
  void StopMusic();
  /// Music number of the playing track (matched by name, highest index wins), or -1.
  int GetCurrentBgmID();
  /// Back to the stored "MusicVolume" (1 when absent).
  void ResetMusicVolume();

 private:
  void TraceVolume();
};

}  // namespace pegdrop
