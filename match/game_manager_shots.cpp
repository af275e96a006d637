// The accounts of one shot: the stock of balls, the touch chain with its extra ball, the
// mission count and the round score; and the small end-of-match and message operations the
// shot calls.
#include <fmt/format.h>

#include <algorithm>

#include "audio/sfx_player.h"
#include "core/sound_numbers.h"
#include "match/game_manager.h"
#include "physics/peg_controller.h"
#include "platform/anim/animator.h"
#include "platform/tournament/tournament.h"
#include "platform/ui/widgets.h"
#include "results/gameover_panel_controller.h"

namespace pegdrop {

namespace {
constexpr float kPegClearInterval = 0.1f;
constexpr float kRoundScoreDelay = 0.5f;
constexpr int kExtraBallFeedback = 7;
constexpr float kWinGameoverDelay = 1.5f;
constexpr float kFeedbackShown = 2.5f;
constexpr float kFeedbackClosing = 0.5f;

void SetFill(pd::Image* bar, float fill) {
  if (bar) bar->fillAmount = fill;
}

}  // namespace

void GameManager::UpdateRemainingBalls(int amount) {
  currentBalls += amount;
  UpdateBallsCount();
  engine().log().info(fmt::format("Remaining balls: {}", currentBalls));
}

void GameManager::UpdateArrayOfTouchedPegs(PegController* touchedPeg) {
  auto& chain = touchedPegsBySingleBall;
  if (std::find(chain.begin(), chain.end(), touchedPeg) == chain.end()) chain.push_back(touchedPeg);
  const float fill = float(chain.size()) / float(totalTouchesToGrantExtraBall);
  SetFill(multitouchBarUI, fill);
  if (fill < 1.f) return;
  if (isGameFinished || isReceivedExtraBallInThisRound) return;
  isReceivedExtraBallInThisRound = true;
  if (maxLabel) maxLabel->setActive(true);
  UpdateRemainingBalls(1);
  DisplayFeedback(kExtraBallFeedback);
  engine().log().info("Rewarded an extra ball!");
}

void GameManager::ClearPreviousRoundHistory() {
  isReceivedExtraBallInThisRound = false;
  touchedPegsBySingleBall.clear();
  SetFill(multitouchBarUI, 0);
  if (maxLabel) maxLabel->setActive(false);
}

void GameManager::RegisterDestroyedMissionPeg(int amount) {
  destroyedMissionPegs += amount;
  UpdateLevelMission();
  CheckForWinCondition();
}

void GameManager::DestroyHitPegs() {
  std::vector<pd::Ref<PegController>> hit;
  for (pd::GameObject* o : engine().findAllWithTag("Peg"))
    if (auto* peg = o->get<PegController>(); peg && peg->isHit) hit.emplace_back(peg);
  for (size_t i = 0; i < hit.size(); ++i)
    if (PegController* peg = hit[i].get()) peg->DieDelayed(float(i) * kPegClearInterval);
}

void GameManager::ResetRoundData() {
  startRoutine(DisplayRoundScoreCo(roundScore));
  ResetRoundScore();
}

pd::Task GameManager::DisplayRoundScoreCo(float _score) {
  co_await pd::waitSeconds(kRoundScoreDelay);
  if (isGameFinished || _score <= 0) co_return;
  SfxPlayer::PlayIfPresent(sfx::kRoundScore, 1.f, 1.f);
  DisplayDynamicFeedback("Round Score: " + formatN0(_score));
}

// --- end of match and messages -------------------------------------------------------------

void GameManager::CheckForWinCondition() {
  if (destroyedMissionPegs < totalOrangePegsInLevel) return;
  engine().log().info("Yay, you have destroyed all mission pegs! You won!");
  isClearedAllMissionItems = true;
  if (!hasMethod("Gameover")) method("Gameover", [this] { Gameover(); });
  invoke("Gameover", kWinGameoverDelay);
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

void GameManager::DisplayFeedback(int feedbackID) {
  if (feedbackID < 0 || feedbackID >= int(availableFeedbacks.size())) return;
  pd::GameObject* item = availableFeedbacks[feedbackID];
  if (!item || item->activeSelf()) return;
  item->setActive(true);
  pd::playState(item, "PopIn");
  startRoutine(HideFeedbackCo(feedbackID));
}

pd::Task GameManager::HideFeedbackCo(int feedbackID) {
  co_await pd::waitSeconds(kFeedbackShown);
  pd::playState(availableFeedbacks[feedbackID], "PopOut");
  startRoutine(CloseFeedbackCo(feedbackID));
}

pd::Task GameManager::CloseFeedbackCo(int powerupID) {
  co_await pd::waitSeconds(kFeedbackClosing);
  if (pd::GameObject* item = availableFeedbacks[powerupID]) item->setActive(false);
}

void GameManager::DisplayDynamicFeedback(const std::string& _text) {
  // The banner itself comes with the in-match messages.
  (void)_text;
}

}  // namespace pegdrop
