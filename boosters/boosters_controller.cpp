#include "boosters/boosters_controller.h"

#include "audio/sfx_player.h"

namespace pegdrop {

void BoostersController::onCreate() {
  instance = this;
  boosterbarFullFillCounter = 0;
}

void BoostersController::onDestroy() {
  if (instance == this) instance = nullptr;
}

void BoostersController::ReleaseNewBooster() {
  SfxPlayer::PlayIfPresent(17, 1.f, 1.f);
  ++boosterbarFullFillCounter;
  // The bar's buttons, and so what a release shows, come with the booster bar itself.
}

}  // namespace pegdrop
