// The accounts of one shot: the stock of balls, the touch chain with its extra ball, the
// mission count and the round score, and the shot's end.
#include <fmt/format.h>

#include <algorithm>

#include "audio/sfx_player.h"
#include "core/feedback_items.h"
#include "core/sound_numbers.h"
#include "core/tags.h"
#include "match/game_manager.h"
#include "physics/peg_controller.h"
#include "platform/ui/widgets.h"

namespace pegdrop {

namespace {
constexpr float kPegClearInterval = 0.1f;
constexpr float kRoundScoreDelay = 0.5f;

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
  DisplayFeedback(feedback::kExtraBall);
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

// In this order: the pegs' removal is scheduled and the round score's sequence started before
// Gameover, whose outro may follow at once.
void GameManager::ResolveShot() {
  ending_.ShotEnded();
  DestroyHitPegs();
  ResetRoundData();
  if (currentBalls == 0) Gameover();
}

void GameManager::DestroyHitPegs() {
  std::vector<pd::Ref<PegController>> hit;
  for (pd::GameObject* o : engine().findAllWithTag(tags::kPeg))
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

}  // namespace pegdrop
