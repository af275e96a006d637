// The end of the match: the win check, Gameover with its fever finish (prize baskets and
// blind shots of the balls left), the win and loss outros, the tally panel and its submit
// action. How far the ending has gone, and so what a repeated Gameover does, is MatchEnding's
// (match/match_ending.h); this file shows and sounds what it decides.
#include <fmt/format.h>

#include "audio/orvel_audio_manager.h"
#include "audio/sfx_player.h"
#include "core/animation_states.h"
#include "core/sound_numbers.h"
#include "match/feedback_controller.h"
#include "match/game_manager.h"
#include "physics/cannon_controller.h"
#include "platform/anim/animator.h"
#include "platform/engine/named_methods.h"
#include "platform/tournament/tournament.h"
#include "platform/ui/widgets.h"
#include "results/gameover_panel_controller.h"

namespace pegdrop {

namespace {
constexpr float kWinGameoverDelay = 1.5f;
constexpr float kFirstBlindShotAfter = 1.f;
constexpr float kBlindShotInterval = 0.75f;
constexpr float kWinOutroHideAt = 4.f, kWinOutroTallyAt = 5.f;
constexpr float kLoseOutroHideAt = 2.f, kLoseOutroTallyAt = 3.f;
constexpr float kOutroClosing = 1.f;

constexpr float kFeverVolume = 0.5f;

void LowerMusic() {
  if (OrvelAudioManager::instance)
    OrvelAudioManager::instance->ForceUpdateMusicVolume(OrvelAudioManager::kEndOfMatchMusicVolume);
}
}  // namespace

void GameManager::CheckForWinCondition() {
  if (destroyedMissionPegs < totalOrangePegsInLevel) return;
  if (!ending_.ClearWins(isClearedAllMissionItems)) {
    engine().log().info("All mission pegs are down, after the match was lost");
    return;
  }
  engine().log().info("Yay, you have destroyed all mission pegs! You won!");
  isClearedAllMissionItems = true;
  invoke(PD_NAME(GameManager, Gameover), kWinGameoverDelay);
}

void GameManager::Gameover() {
  isGameFinished = true;
  using Step = MatchEnding::Step;
  const Step step = ending_.Gameover({.missionCleared = isClearedAllMissionItems,
                                      .ballsInStock = currentBalls,
                                      .endedWithFever = isEndedWithFever,
                                      .clockRunOut = remainingTime <= 0});
  if (step == Step::None) return;
  cancelInvoke(PD_NAME(GameManager, Gameover));
  switch (step) {
    case Step::Fever:
      isEndedWithFever = true;
      SfxPlayer::PlayIfPresent(sfx::kFever, 1.f, kFeverVolume);
      LowerMusic();
      DisplayFinalBottomBaskets();
      startRoutine(ShootRemainingBallsCo());
      break;
    case Step::WinOutro:
      SfxPlayer::PlayIfPresent(sfx::kWin, 1.f, 1.f);
      DisplayWinOutroPanel();
      break;
    case Step::QuietWinOutro:
      DisplayWinOutroPanel();
      break;
    case Step::LoseOutro:
      SfxPlayer::PlayIfPresent(sfx::kLose, 1.f, 1.f);
      LowerMusic();
      DisplayLoseOutroPanel();
      break;
    case Step::None:
      break;
  }
}

void GameManager::DisplayFinalBottomBaskets() {
  if (extraBallBarGroup) extraBallBarGroup->setActive(false);
  if (mainBasket) mainBasket->setActive(false);
  if (finalPrizeBasketsGroup) finalPrizeBasketsGroup->setActive(true);
  if (extremeFeverPanel) {
    extremeFeverPanel->setActive(true);
    pd::playState(extremeFeverPanel, anim::kPopIn);
  }
  if (blackFader) blackFader->setActive(true);
}

pd::Task GameManager::ShootRemainingBallsCo() {
  co_await pd::waitSeconds(kFirstBlindShotAfter);
  const int n = currentBalls;
  for (int fired = 0; fired < n && CannonController::instance; ++fired) {
    // Told before the shot: with the count of balls in play below 0, the blind ball brings it
    // to 0 and so ends a shot within PerformBlindShoot.
    ending_.BlindShotFired();
    CannonController::instance->PerformBlindShoot();
    co_await pd::waitSeconds(kBlindShotInterval);
  }
  // The last blind shot's end brings the win outro; with nothing in play there is no such end.
  if (ending_.GameoverAfterBlindShots(currentBalls)) Gameover();
}

// --- outros ----------------------------------------------------------------------------------

void GameManager::DisplayWinOutroPanel() {
  if (extremeFeverPanel) extremeFeverPanel->setActive(false);
  if (blackFader) blackFader->setActive(false);
  if (winOutroPanel) {
    winOutroPanel->setActive(true);
    pd::playState(winOutroPanel, anim::kPopIn);
  }
  invoke(PD_NAME(GameManager, DisplayGameoverPanel), kWinOutroTallyAt);
  invoke(PD_NAME(GameManager, HideWinOutroPanel), kWinOutroHideAt);
}

void GameManager::HideWinOutroPanel() {
  pd::playState(winOutroPanel, anim::kPopOut);
  invoke(PD_NAME(GameManager, CloseWinOutroPanel), kOutroClosing);
}

void GameManager::CloseWinOutroPanel() {
  if (winOutroPanel) winOutroPanel->setActive(false);
}

void GameManager::DisplayLoseOutroPanel() {
  if (extremeFeverPanel) extremeFeverPanel->setActive(false);
  if (blackFader) blackFader->setActive(false);
  if (loseOutroPanel) {
    loseOutroPanel->setActive(true);
    pd::playState(loseOutroPanel, anim::kPopIn);
  }
  const int remaining = GetRemainingMissionPegs();
  if (loseOutroPanelTitleUI)
    loseOutroPanelTitleUI->setText(MatchEnding::LoseTitle(ending_.lossCause(), remaining));
  if (loseOutroPanelDescriptionUI) loseOutroPanelDescriptionUI->setText(LoseSentence(remaining));
  invoke(PD_NAME(GameManager, DisplayGameoverPanel), kLoseOutroTallyAt);
  invoke(PD_NAME(GameManager, HideLoseOutroPanel), kLoseOutroHideAt);
}

std::string GameManager::LoseSentence(int remaining) {
  return remaining < 2 ? fmt::format("Only {} orange peg were left!", remaining)
                       : fmt::format("Only {} orange pegs were left", remaining);
}

void GameManager::HideLoseOutroPanel() {
  pd::playState(loseOutroPanel, anim::kPopOut);
  invoke(PD_NAME(GameManager, CloseLoseOutroPanel), kOutroClosing);
}

void GameManager::CloseLoseOutroPanel() {
  if (loseOutroPanel) loseOutroPanel->setActive(false);
}

// --- the tally and its submit action ---------------------------------------------------------

void GameManager::DisplayGameoverPanel() {
  if (SfxPlayer::instance) SfxPlayer::instance->StopCurrentSfxs();
  if (!gameoverPanel) return;
  ConnectGameoverPanel();
  gameoverPanel->setActive(true);
  pd::playState(gameoverPanel, anim::kPopIn);
}

void GameManager::ClickOnSubmitButton() {
  SfxPlayer::PlayIfPresent(sfx::kClick, 1.f, 1.f);
  // The platform's screen replaces the scene at the end of the frame: a second press (or the
  // automatic submission in the same frame) must not hand the match over twice.
  if (handedToPlatform_) return;
  pd::Tournament* platform = engine().service<pd::Tournament>();
  if (isScoreSubmitted) {
    engine().log().info("Score is already submitted!");
    handedToPlatform_ = true;
    if (platform) platform->returnToPlatform();
    return;
  }
  engine().log().info("Submit score with displaying tournament results");
  // The score the tally counted up and submitted, so the results show the same number.
  const auto* panel = gameoverPanel ? gameoverPanel->get<GameoverPanelController>() : nullptr;
  const int score = panel && panel->submittedScore() ? *panel->submittedScore() : GetFinalScore();
  handedToPlatform_ = true;
  if (platform)
    platform->displayResults(score);
  else
    engine().log().warning("No tournament platform to show the results");
}

}  // namespace pegdrop
