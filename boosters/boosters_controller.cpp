#include "boosters/boosters_controller.h"

#include "audio/sfx_player.h"
#include "core/sound_numbers.h"

namespace pegdrop {

void BoostersController::onCreate() {
  SingleInstance::onCreate();
  boosterbarFullFillCounter = 0;
}

void BoostersController::ReleaseNewBooster() {
  SfxPlayer::PlayIfPresent(sfx::kBoosterRelease, 1.f, 1.f);
  ++boosterbarFullFillCounter;
  // The bar's buttons, and so what a release shows, come with the booster bar itself.
}

}  // namespace pegdrop
