// The end of the match: the win check, Gameover, and the tally panel with its submit action.
#include <fmt/format.h>

#include "audio/sfx_player.h"
#include "core/sound_numbers.h"
#include "match/game_manager.h"
#include "platform/anim/animator.h"
#include "platform/engine/named_methods.h"
#include "platform/tournament/tournament.h"
#include "results/gameover_panel_controller.h"

namespace pegdrop {

namespace {
constexpr float kWinGameoverDelay = 1.5f;
}  // namespace

void GameManager::CheckForWinCondition() {
  if (destroyedMissionPegs < totalOrangePegsInLevel) return;
  engine().log().info("Yay, you have destroyed all mission pegs! You won!");
  isClearedAllMissionItems = true;
  invoke(PD_NAME(GameManager, Gameover), kWinGameoverDelay);
}

void GameManager::Gameover() {
  // The finishes themselves (fever, outros, tally) come with the end of the match.
  isGameFinished = true;
}

void GameManager::DisplayGameoverPanel() {
  if (SfxPlayer::instance) SfxPlayer::instance->StopCurrentSfxs();
  if (!gameoverPanel) return;
  ConnectGameoverPanel();
  gameoverPanel->setActive(true);
  pd::playState(gameoverPanel, "PopIn");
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

// The tally panel reads the ledger and submits through the match.
void GameManager::ConnectGameoverPanel() {
  auto* panel = gameoverPanel ? gameoverPanel->get<GameoverPanelController>() : nullptr;
  if (!panel) return;
  panel->finalScore = [this] { return GetFinalScore(); };
  panel->timeScore = [this] { return GetTimeScore(); };
  panel->submitAction = [this] { ClickOnSubmitButton(); };
}

}  // namespace pegdrop
