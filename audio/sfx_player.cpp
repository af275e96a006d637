/*
 * Turns sound numbers into one-shot playback on the scene's audio sources. PlaySfx settles volume,
 * then pitch, then source, and the delayed version ends in it. Pitch and volume live on the two
 * effect sources, so SfxVolumeFadeoutCo leaves them silent until ResetSfxVolume sets them again.
 */
#include "audio/sfx_player.h"

#include <algorithm>
#include <cmath>

#include "audio/orvel_audio_manager.h"
#include "audio/pref_keys.h"
#include "core/match_state.h"
#include "platform/engine/engine.h"

namespace pegdrop {

using prefkeys::kSoundVolume;

namespace {
// The pitch and volume loops below stop before this index, so they leave taunts alone.
constexpr int kTauntSource = 2;
}  // namespace

pd::AudioSource* SfxPlayer::EffectSource(int i) const {
  return i < int(audioSources.size()) ? audioSources[i] : nullptr;
}

void SfxPlayer::PlaySfx(int sfxID, float newPitch, float _volume) {
  if (sfxID < 0 || sfxID >= int(availableSfx.size()) || !availableSfx[sfxID]) return;
  float scale = std::min(_volume, engine().prefs().getFloat(kSoundVolume, 1.f));
  // With 0.4 stored, a request of 1 plays at 0.4 and one of 0.3 stays 0.3. A NaN request passes
  // through std::min and becomes silence here.
  scale = std::isfinite(scale) ? std::clamp(scale, 0.f, 1.f) : 0.f;
  // A finished match keeps every effect at its natural pitch.
  const float pitch = MatchState::isGameFinished ? 1.f : newPitch;
  SetGlobalPitch(pitch);
  pd::AudioSource* first = EffectSource(0);
  pd::AudioSource* second = EffectSource(1);
  // Source 1 is taken when source 0 is busy or absent. With both busy it is still source 1; with
  // no source 1, source 0 takes the effect even while busy.
  const int chosen = (first && first->isPlaying() && second) || !first ? 1 : 0;
  pd::AudioSource* source = chosen == 0 ? first : second;
  if (!source || !source->playOneShot(availableSfx[sfxID], scale)) return;
  engine().trace().event("sfx",
                         {{"id", sfxID}, {"pitch", source->pitch()}, {"volume", scale}, {"source", chosen}});
}

void SfxPlayer::PlaySfxDelayed(int sfxID, float delay, float pitch, float volume) {
  startRoutine(PlaySfxDelayedCo(sfxID, delay, pitch, volume));
}

pd::Task SfxPlayer::PlaySfxDelayedCo(int sfxID, float delay, float pitch, float volume) {
  // Stored volume and the finished-match test are read after this wait, not at the request.
  co_await pd::waitSeconds(delay);
  PlaySfx(sfxID, pitch, volume);
}

void SfxPlayer::PlayTaunt(int tauntID) {
  if (tauntID < 0 || tauntID >= int(availableTaunts.size()) || !availableTaunts[tauntID]) return;
  pd::AudioSource* source = EffectSource(kTauntSource);
  if (!source) return;
  source->playOneShot(availableTaunts[tauntID], engine().prefs().getFloat(kSoundVolume, 0.f));
}

void SfxPlayer::StopCurrentSfxs() {
  if (OrvelAudioManager::instance)
    OrvelAudioManager::instance->ForceUpdateMusicVolume(OrvelAudioManager::kEndOfMatchMusicVolume);
}

pd::Task SfxPlayer::SfxVolumeFadeoutCo() {
  const float speed = 1.f;
  float t = 0.f;
  // The fade may run on another component than this player: it ends if the player goes first.
  const pd::Ref<SfxPlayer> self(this);
  do {
    t += engine().time().deltaTime() * speed;
    // The factor applies to the already reduced volume: four frames of 0.25 s take 1 to 0.75,
    // 0.375, about 0.09 and 0.
    const float keep = 1.f - std::clamp(t, 0.f, 1.f);
    for (int i = 0; i < 2; ++i)
      if (pd::AudioSource* s = EffectSource(i)) s->setVolume(s->volume() * keep);
    co_await pd::nextFrame();
  } while (self && t < 1.f);
}

void SfxPlayer::ResetSfxVolume() {
  const float v = engine().prefs().getFloat(kSoundVolume, 1.f);
  for (int i = 0; i < 2; ++i)
    if (pd::AudioSource* s = EffectSource(i)) s->setVolume(v);
}

void SfxPlayer::SetGlobalPitch(float newPitch) {
  for (int i = 0; i < 2; ++i)
    if (pd::AudioSource* s = EffectSource(i)) s->setPitch(newPitch);
}

void SfxPlayer::ResetGlobalPitch() {
  SetGlobalPitch(1.f);
}

}  // namespace pegdrop
