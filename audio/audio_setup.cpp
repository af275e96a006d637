/*
 * Builds the two audio objects by adding components to obj and then filling their fields from the
 * sound bank.
 */
#include "audio/audio_setup.h"

#include "audio/orvel_audio_manager.h"
#include "audio/sfx_player.h"
#include "audio/sound_design.h"
#include "core/tags.h"
#include "platform/audio/audio.h"
#include "platform/audio/sound_bank.h"
#include "platform/engine/engine.h"

namespace pegdrop {

OrvelAudioManager& AddMusicManager(pd::GameObject& obj) {
  // OrvelInitLoader searches for this tag to tell whether the boot scene has already run.
  obj.setTag(tags::kMusicPlayer);
  auto& source = obj.add<pd::AudioSource>();
  auto& manager = obj.add<OrvelAudioManager>();
  // The manager keeps a plain pointer, so the source must stay on obj as long as the manager uses
  // it.
  manager.musicAso = &source;
  manager.availableBgms = pd::soundBank(obj.engine(), soundDesign).music();
  return manager;
}

SfxPlayer& AddSfxPlayer(pd::GameObject& obj) {
  auto& player = obj.add<SfxPlayer>();
  for (int i = 0; i < 3; ++i) player.audioSources.push_back(&obj.add<pd::AudioSource>());
  const pd::SoundBank& bank = pd::soundBank(obj.engine(), soundDesign);
  player.availableSfx = bank.sfx();
  player.availableTaunts = bank.taunts();
  return player;
}

}  // namespace pegdrop
