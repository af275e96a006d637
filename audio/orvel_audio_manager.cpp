/*
 * Plays looping background music through one audio source. Creation fills an empty preferences
 * store with defaults, and the start then plays track 0 at the stored volume. Callers can change
 * the source's volume for a while without touching the store; PlayMusic and ResetMusicVolume read
 * the stored value again.
 */
#include "audio/orvel_audio_manager.h"

#include <fmt/format.h>

#include "audio/pref_keys.h"
#include "platform/engine/engine.h"

namespace pegdrop {

using namespace prefkeys;

void OrvelAudioManager::onCreate() {
  SingleInstance::onCreate();
  engine().makePersistent(gameObject());
  pd::Prefs& prefs = engine().prefs();
  // Only the key's presence counts, not its value, so later runs keep the settings the player has
  // changed.
  if (!prefs.hasKey(kInited)) {
    engine().log().info("Game is Inited!");
    prefs.setInt(kInited, 1);
    prefs.setFloat(kSoundVolume, 1.0f);
    prefs.setFloat(kMusicVolume, 0.35f);
    prefs.setInt(kHapticEnabled, 1);
    UnMuteAudio();
  }
}

void OrvelAudioManager::onStart() {
  PlayMusic(0);
}

void OrvelAudioManager::PlayMusic(int clipID) {
  // With three tracks, 0 to 2 pass, while -1 and 3 are logged and leave the current music as it
  // is.
  if (clipID < 0 || clipID >= int(availableBgms.size())) {
    engine().log().warning(fmt::format("PlayMusic: there is no music track #{}", clipID));
    return;
  }
  const pd::ClipRef& track = availableBgms[clipID];
  if (!track || !musicAso) return;
  musicAso->setClip(track);
  musicAso->setVolume(engine().prefs().getFloat(kMusicVolume, 1.f));
  musicAso->setLoop(true);
  // Lifts an earlier MuteAudio, which would otherwise keep the new track silent.
  UnMuteAudio();
  musicAso->play();
  engine().trace().event("music", {{"op", "play"}, {"track", clipID}, {"volume", musicAso->volume()}});
}

void OrvelAudioManager::UpdateMusicVolume(float newVolume) {
  if (!musicAso) return;
  musicAso->setVolume(newVolume);
  TraceVolume();
}

void OrvelAudioManager::ForceUpdateMusicVolume(float newVolume) {
  if (!musicAso) return;
  // Compares with the source's present volume, not the stored one: a request for 0.15 lowers music
  // at 0.35 but leaves music at 0.1 alone.
  if (musicAso->volume() < newVolume) {
    engine().log().info(
        "Player is using a smaller volume for the bgm that the forced value. Don't mess with player settings "
        "now.");
    return;
  }
  musicAso->setVolume(newVolume);
  TraceVolume();
}

void OrvelAudioManager::MuteAudio() {
  if (!musicAso) return;
  musicAso->setMute(true);
  engine().trace().event("music", {{"op", "mute"}});
}

void OrvelAudioManager::UnMuteAudio() {
  if (!musicAso) return;
  musicAso->setMute(false);
  engine().trace().event("music", {{"op", "unmute"}});
}

void OrvelAudioManager::StopMusic() {
  if (!musicAso) return;
  musicAso->stop();
  engine().trace().event("music", {{"op", "stop"}});
}

int OrvelAudioManager::GetCurrentBgmID() {
  // Stays -1 without a source, without a clip or when no track has the clip's name.
  int result = -1;
  const pd::ClipRef current = musicAso ? musicAso->clip() : nullptr;
  if (current)
    for (int i = 0; i < int(availableBgms.size()); ++i)
      if (availableBgms[i] && availableBgms[i]->name == current->name) result = i;
  // With no match there is no track to name.
  engine().log().info(
      fmt::format("Current BGM: #{} / {}", result, result >= 0 ? availableBgms[result]->name : "(none)"));
  return result;
}

void OrvelAudioManager::ResetMusicVolume() {
  if (!musicAso) return;
  musicAso->setVolume(engine().prefs().getFloat(kMusicVolume, 1.f));
  TraceVolume();
}

void OrvelAudioManager::TraceVolume() {
  // Reads musicAso unchecked, so callers test it for null first.
  engine().trace().event("music", {{"op", "volume"}, {"volume", musicAso->volume()}});
}

}  // namespace pegdrop
