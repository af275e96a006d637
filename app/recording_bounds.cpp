#include "app/recording_bounds.h"

#include "boosters/boosters_controller.h"
#include "match/game_manager.h"
#include "results/gameover_panel_controller.h"

namespace pegdrop {

namespace {
// The menu and the lobby before the match: a person reading them, not a bot passing through.
constexpr double kBeforeTheMatch = 60;
// The last shot after the clock, a fever finish of every ball left, the outro and the tally's
// count-up: far above what the soak's matches take.
constexpr double kAfterTheClock = 120;
// The results bar once the platform has not answered (the panel's default).
constexpr double kResultsBar = 6;
// Slow-motion close-ups stretch a match in real time, and windows stall: twice all the above.
constexpr double kSpare = 2;
}  // namespace

pd::RecordingBounds recordingBounds() {
  pd::RecordingBounds b;
  // One extra-time booster at most: a deal holds three different boosters.
  const double match = GameManager::kCountdownSeconds + GameManager::totalTime +
                       BoostersController::extraTimeBonus;
  b.seconds = kSpare * (kBeforeTheMatch + match + kAfterTheClock + GameoverPanelController::kAutoSubmitAfter +
                        kResultsBar);
  return b;
}

}  // namespace pegdrop
