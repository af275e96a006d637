// The match clock, run down every frame in game time (the camera's slow motion slows it too):
// a one-time alert below 10 s, and the time-up as soon as less than one whole second is left,
// which stops the clock and ends the match half a second later. Also the editor's keys.
#include <fmt/format.h>

#include <cmath>

#include "audio/sfx_player.h"
#include "core/feedback_items.h"
#include "core/match_services.h"
#include "core/sound_numbers.h"
#include "match/game_manager.h"
#include "platform/engine/named_methods.h"
#include "platform/ui/widgets.h"

namespace pegdrop {

namespace {
constexpr float kAlertBelow = 10.f;
constexpr float kGameoverAfterTimeUp = 0.5f;
}  // namespace

std::string GameManager::FormatClock(float seconds) {
  const int minutes = int(std::floor(seconds / 60.f));
  const int rest = int(std::floor(std::fmod(seconds, 60.f)));
  return fmt::format("{:02}:{:02}", minutes, rest);
}

void GameManager::update() {
  HandleGameTimer();
  HandleEditorKeys();
}

void GameManager::HandleGameTimer() {
  if (!isGameStarted) {
    ShowTime(remainingTime);
    return;
  }
  if (isGameFinished) {
    ShowTime(0);
    return;
  }
  remainingTime -= engine().time().deltaTime();
  if (remainingTime < kAlertBelow && canDisplayTimerAlert) {
    Pulse(engine(), pd::ImpactStrength::Medium);
    canDisplayTimerAlert = false;
    DisplayFeedback(feedback::kLowTime);
    SfxPlayer::PlayIfPresent(sfx::kLowTime, 1.f, 1.f);
  }
  if (int(std::trunc(remainingTime)) <= 0) {
    Pulse(engine(), pd::ImpactStrength::Heavy);
    DisplayFeedback(feedback::kTimeUp);
    SfxPlayer::PlayIfPresent(sfx::kTimeUp, 1.f, 1.f);
    remainingTime = 0;
    isGameFinished = true;
    invoke(PD_NAME(GameManager, Gameover), kGameoverAfterTimeUp);
  }
  ShowTime(remainingTime);
}

void GameManager::ShowTime(float seconds) {
  if (gameTimerUI) gameTimerUI->setText(FormatClock(seconds));
}

// Development keys, read only inside the editor (--editor), never on a device.
void GameManager::HandleEditorKeys() {
  const pd::Input& in = engine().input();
  if (!in.editor()) return;
  if (in.keyWentDown("R")) engine().loadScene(engine().sceneName());
  if (in.keyWentDown("E")) DisplayFeedback(feedback::kExtraBall);
  if (in.keyWentDown("F")) {
    // A forced win: a fever finish when balls are left.
    isClearedAllMissionItems = true;
    isEndedWithFever = true;
    Pulse(engine(), pd::ImpactStrength::Heavy);
    Gameover();
  }
}

}  // namespace pegdrop
