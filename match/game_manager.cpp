/*
 * Prepares a match and turns its state into scores and display texts. onCreate resets the shared
 * match state and hides the panels; onStart then opens the countdown, lays out a level and fills
 * the displays. GetLevelData has to run before UpdateLevelMission, which prints the orange-peg
 * total counted there. Play starts when the delayed StartGameDelayed sets isGameStarted, the flag
 * the clock waits for. The score methods pass the current state to the ledger's formulas.
 */
#include "match/game_manager.h"

#include <fmt/format.h>

#include <cmath>

#include "audio/orvel_audio_manager.h"
#include "core/animation_states.h"
#include "core/match_services.h"
#include "core/score_ledger.h"
#include "core/tags.h"
#include "match/feedback_controller.h"
#include "match/level_controller.h"
#include "physics/peg_controller.h"
#include "platform/anim/animator.h"
#include "platform/engine/named_methods.h"
#include "platform/ui/widgets.h"
#include "results/gameover_panel_controller.h"

namespace pegdrop {

namespace {
// Scene references may be unset, so onCreate can pass them here unchecked.
void hide(pd::GameObject* o) {
  if (o) o->setActive(false);
}
void show(pd::GameObject* o) {
  if (o) o->setActive(true);
}
}  // namespace

// Every method that a button, a delayed call or an animation event calls by name.
const pd::NamedMethod<GameManager> kNamedMethods[] = {
    PD_METHOD(GameManager, StartGameDelayed),        PD_METHOD(GameManager, Gameover),
    PD_METHOD(GameManager, HideWinOutroPanel),       PD_METHOD(GameManager, CloseWinOutroPanel),
    PD_METHOD(GameManager, HideLoseOutroPanel),      PD_METHOD(GameManager, CloseLoseOutroPanel),
    PD_METHOD(GameManager, DisplayGameoverPanel),    PD_METHOD(GameManager, ClickOnSubmitButton),
    PD_METHOD(GameManager, ClickOnSettingsButton),   PD_METHOD(GameManager, ClickOnCloseSettingsPanel),
    PD_METHOD(GameManager, CloseSettingsPanel),      PD_METHOD(GameManager, DisplayHelpPanel),
    PD_METHOD(GameManager, ClickOnQuitButton),       PD_METHOD(GameManager, ClickOnConfirmQuitButton),
    PD_METHOD(GameManager, ClickOnCancelQuitButton), PD_METHOD(GameManager, CloseQuitPanel),
};

// The reset of every match: runs once per load of the game scene.
void GameManager::onCreate() {
  SingleInstance::onCreate();
  current = this;
  engine().time().setTargetFrameRate(60);
  // The match clock counts game time, so a scale left by slow motion would make it run at the
  // wrong speed.
  engine().time().setTimeScale(1);

  // Every value of the match at once, the cannon's and the booster bar's included.
  Reset();

  // The size of this list is the chain length in GetCumulativeScore and GetHitScore, so it has to
  // start empty.
  touchedPegsBySingleBall.clear();
  if (multitouchBarUI) multitouchBarUI->fillAmount = 0;
  hide(maxLabel);

  show(mainBasket);
  hide(extremeFeverPanel);
  hide(finalPrizeBasketsGroup);
  show(extraBallBarGroup);

  canDisplayTimerAlert = true;

  for (pd::GameObject* p : {blackFader, winOutroPanel, loseOutroPanel, gameoverPanel, settingsPanel,
                            helpPanel, countdownPanel, QuitPanel})
    hide(p);

  if (feedback) feedback->HideAll();

  // ClickOnSubmitButton sets this once and then ignores further presses; a new match needs it open
  // again.
  handedToPlatform_ = false;
  ending_ = {};
  ConnectGameoverPanel();
  // Must be done before onStart, whose countdown already schedules StartGameDelayed by name.
  pd::registerMethods(*this, kNamedMethods);
}

// The tally panel reads the ledger and submits through the match.
void GameManager::ConnectGameoverPanel() {
  auto* panel = gameoverPanel ? gameoverPanel->get<GameoverPanelController>() : nullptr;
  if (!panel) return;
  // The callbacks read the match when they are called, not now, so the panel gets the values of
  // that moment. DisplayGameoverPanel connects them again, which just replaces them.
  panel->finalScore = [this] { return GetFinalScore(); };
  panel->timeScore = [this] { return GetTimeScore(); };
  panel->submitAction = [this] { ClickOnSubmitButton(); };
}

void GameManager::onDestroy() {
  // Cleared only if it still points here, so a manager that has already taken over is not unset.
  if (current == this) current = nullptr;
  SingleInstance::onDestroy();
}

// Scene start: the set-up of the match, before the first frame.
void GameManager::onStart() {
  DisplayCountdownPanel();
  GetLevelData();
  UpdateLevelMission();
  UpdateBallsCount();
  if (OrvelAudioManager::instance) OrvelAudioManager::instance->ResetMusicVolume();
}

// --- score ledger ----------------------------------------------------------------------------

int GameManager::GetPegScoreByType(int type) const {
  return ledger::PegScore(type);
}

float GameManager::GetCumulativeScore() const {
  return ledger::ChainBonus(int(touchedPegsBySingleBall.size()));
}

// Only computes the value; the totals change when a score is passed to AddScore.
float GameManager::GetHitScore(int type) const {
  return ledger::HitScore(int(touchedPegsBySingleBall.size()), type, currentScoreMultiplier);
}

// Feeds two totals: after 300 and 200 both have grown by 500, and ResetRoundScore then zeroes the
// round's while gameScore keeps it.
void GameManager::AddScore(float score) {
  gameScore += score;
  AddRoundScore(score);
  UpdateScoreUI();
}

void GameManager::UpdateScoreUI() {
  if (scoreUI) scoreUI->setText(formatN0(gameScore));
}

int GameManager::GetTimeScore() const {
  return ledger::TimeScore(remainingTime);
}

// Computed afresh on each call, so the result can differ while score or time still move.
// ClickOnSubmitButton therefore prefers the score the panel has already submitted.
int GameManager::GetFinalScore() {
  const int score = ledger::FinalScore(gameScore, remainingTime, isClearedAllMissionItems);
  engine().log().info(fmt::format("Final Score: {}", score));
  return score;
}

// --- set-up and countdown --------------------------------------------------------------------

void GameManager::DisplayCountdownPanel() {
  show(countdownPanel);
  pd::playState(countdownPanel, anim::kPopIn);
  invoke(PD_NAME(GameManager, StartGameDelayed), kCountdownSeconds);
}

void GameManager::StartGameDelayed() {
  isGameStarted = true;
  hide(countdownPanel);
}

// With 4 templates, 0.74 gives 2.96 and so index 2, while 1.0 gives 4 and is clamped to 3. A count
// of 0 returns 0, which is no valid index, so the caller checks for an empty list first.
int GameManager::LevelIndexFor(float v, int count) {
  if (count <= 0) return 0;
  int i = int(std::trunc(double(v) * count));
  return i < 0 ? 0 : (i >= count ? count - 1 : i);
}

void GameManager::GetLevelData() {
  // Levels left in the scene neither show nor count.
  for (pd::GameObject* o : engine().findAllWithTag(tags::kGameLevel)) o->setActive(false);

  const int count = int(availableLevels.size());
  // The level is drawn before the booster deal: GameManager starts before the booster bar,
  // because the scene creates it first.
  const float v = PlatformRandomValue(engine());
  const pd::Template* chosen = nullptr;
  // The platform value is drawn even when the debug level is used, so the draws that follow keep
  // their order.
  if (useDebugLevel)
    chosen = &debugLevel;
  else if (count > 0)
    chosen = &availableLevels[LevelIndexFor(v, count)];
  // Reached with an empty level list or an empty template; onStart still goes on to fill the
  // displays.
  if (!chosen || !*chosen) {
    engine().log().error("No level template to lay out");
    return;
  }
  pd::GameObject& level = engine().instantiate(*chosen, {0, 0}, 0);
  // Reports the template's own name, since the object is renamed to the same "Level" whichever was
  // chosen.
  ReportMatchLevel(engine(), chosen->name);
  level.setName("Level");
  level.setActive(true);
  selectedlevel = level.get<LevelController>();

  // The search has to come after the old levels are switched off and the new one is active, so
  // that it counts this level's pegs.
  auto pegs = engine().findAllWithTag(tags::kPeg);
  totalPegsInLevel = int(pegs.size());
  std::vector<PegController*> missionPegs;
  for (size_t i = 0; i < pegs.size(); ++i) {
    auto* peg = pegs[i]->get<PegController>();
    if (!peg) continue;
    if (peg->pegType == PegTypes::Orange) missionPegs.push_back(peg);
    // Intros start one after another in search order: the peg at index 100 waits 100 * 0.015 = 1.5
    // s. A tagged object without a PegController is skipped but still uses up its step and counts
    // in totalPegsInLevel.
    peg->startRoutine(peg->RunIntroAnimationDelayedCo(float(i) * kIntroStagger));
  }
  // This is the target of CheckForWinCondition, which wins the match once destroyedMissionPegs
  // reaches it.
  totalOrangePegsInLevel = int(missionPegs.size());
  engine().log().info(fmt::format("totalPegsInLevel: {} / totalOrangePegsInLevel: {}", totalPegsInLevel,
                                  totalOrangePegsInLevel));
}

void GameManager::UpdateLevelMission() {
  if (missionUI) missionUI->setText(fmt::format("{}/{}", destroyedMissionPegs, totalOrangePegsInLevel));
}

// Shows the stock still to be fired, the same number Gameover checks, not the balls in play.
void GameManager::UpdateBallsCount() {
  if (remainingBallsUI) remainingBallsUI->setText(std::to_string(currentBalls));
}

}  // namespace pegdrop
