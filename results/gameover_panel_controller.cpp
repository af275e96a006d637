/*
 * Fills the end-of-match panel, submits the score and runs the count-up with its sounds. Showing
 * the panel refreshes the texts and hides the tally lines, which then appear one per call to
 * PresentTallyLine. The first start also reports the tally, submits the score and schedules the
 * automatic bar. MatchState::isScoreSubmitted links the two: the platform's answer sets it, and
 * the bar leads to submitAction only while it is false. The count-up ends by scheduling the final
 * sound, which also stops the pitch ramp.
 */
#include "results/gameover_panel_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "audio/sfx_player.h"
#include "core/animation_states.h"
#include "core/match_services.h"
#include "core/match_state.h"
#include "core/number_format.h"
#include "core/sound_numbers.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/tournament/tournament.h"
#include "platform/ui/widgets.h"

#include "platform/engine/named_methods.h"

namespace pegdrop {

namespace {
constexpr float kFinalScoreVolume = 0.5f;
constexpr float kScoreItemVolume = 0.3f;

// Lets a panel go without some of its texts: a null one is skipped.
void SetText(pd::Text* t, std::string s) {
  if (t) t->setText(std::move(s));
}
}  // namespace

// Every method that a button, a delayed call or an animation event calls by name.
const pd::NamedMethod<GameoverPanelController> kNamedMethods[] = {
    PD_METHOD(GameoverPanelController, SubmitScoreAutomatically),
    PD_METHOD(GameoverPanelController, PlayFinalScoreSfx),
    PD_METHOD(GameoverPanelController, PlayScoreItemPresentSfx),
    PD_METHOD(GameoverPanelController, PresentTallyLine),
    PD_METHOD(GameoverPanelController, AnimateFinalScore),
};

void GameoverPanelController::onCreate() {
  SingleInstance::onCreate();
  // Stays 0 until a refresh finds the mission cleared, so an uncleared match shows no clear bonus.
  clearAllMissionItemsScore = 0;
  pd::registerMethods(*this, kNamedMethods);
}

// Every showing refreshes the tally; only the first one submits (onStart runs once).
void GameoverPanelController::onEnable() {
  UpdateDataOnPanel();
  HideTallyLines();
}

void GameoverPanelController::onStart() {
  // Must come before SubmitScore, because ReportTally reads some of its words back from these
  // texts.
  UpdateDataOnPanel();
  // The delay runs whatever the platform answers. When it ends, SubmitScoreAutomatically does
  // nothing if the score has been accepted by then.
  invoke(PD_NAME(GameoverPanelController, SubmitScoreAutomatically), kAutoSubmitAfter);
  SubmitScore();
}

// --- the tally -------------------------------------------------------------------------------

void GameoverPanelController::UpdateDataOnPanel() {
  const int mission = MatchState::destroyedMissionPegs;
  SetText(missionPegsUI, fmt::format("{}/{}", mission, MatchState::totalOrangePegsInLevel));
  SetText(totalPegsUI, fmt::format("({}/{})", MatchState::totalDestroyedPegs, MatchState::totalPegsInLevel));
  const int orangePart = MatchState::orangePegScore * mission;
  // Mission pegs are part of the destroyed total and are taken out here so they are not paid
  // twice: 30 destroyed with 10 mission pegs leaves 20 at the normal score.
  const int normalPart = MatchState::normalPegScore * (MatchState::totalDestroyedPegs - mission);
  SetText(totalPegsScoreUI, std::to_string(orangePart + normalPart));
  // Cuts off the fraction, so 12.9 seconds left reads 12.
  SetText(remainingTimeUI, fmt::format("({}sec)", int(std::trunc(MatchState::remainingTime))));
  SetText(remainingTimeScoreUI, std::to_string(timeScore ? timeScore() : 0));
  // The bonus is not stored but is what remains of the game score: 5000 with peg parts of 1000 and
  // 2000 shows 2000.
  const float bonus = MatchState::gameScore - float(orangePart) - float(normalPart);
  SetText(bonusScoreUI, formatN0(bonus));
  if (MatchState::isClearedAllMissionItems) clearAllMissionItemsScore = MatchState::clearAllMissionItemsScore;
  SetText(clearAllMissionItemsScoreUI, std::to_string(clearAllMissionItemsScore));
  SetText(clearAllMissionItemsLabelUI, ClearLabel());
  // Holds at zero until AnimateFinalScore counts up to the real score.
  SetText(finalScoreUI, "0");
  if (SfxPlayer::instance) SfxPlayer::instance->ResetSfxVolume();
}

void GameoverPanelController::HideTallyLines() {
  // Reset together with the hiding, so the next showing presents its lines from the first again.
  linesShown_ = 0;
  for (pd::GameObject* line : tallyLines)
    if (line) line->setActive(false);
}

void GameoverPanelController::PresentTallyLine() {
  // Calls beyond the last line do nothing, so an animation may have more events than there are
  // lines.
  if (linesShown_ >= tallyLines.size()) return;
  // The count moves on before the null check, so an empty slot uses up one call and the lines
  // after it keep their turn.
  pd::GameObject* line = tallyLines[linesShown_++];
  if (!line) return;
  line->setActive(true);
  pd::playState(line, anim::kPopIn);
}

std::string GameoverPanelController::ClearLabel() {
  // The flag decides between the labels only once every mission peg is down. At 25 of 25 without
  // the flag it reads "Cleared too late"; at 24 of 25 it reads "Mission clear".
  const bool allDown = MatchState::destroyedMissionPegs >= MatchState::totalOrangePegsInLevel;
  return allDown && !MatchState::isClearedAllMissionItems ? "Cleared too late" : "Mission clear";
}

// --- submission ------------------------------------------------------------------------------

// The results screen shows the tally too, in the same words and numbers as this panel.
void GameoverPanelController::ReportTally() {
  // A missing text is reported as an empty string.
  auto shown = [](const pd::Text* t) { return t ? t->text() : std::string(); };
  const int mission = MatchState::destroyedMissionPegs;
  const int pegs = MatchState::orangePegScore * mission +
                   MatchState::normalPegScore * (MatchState::totalDestroyedPegs - mission);
  const int clearBonus = MatchState::isClearedAllMissionItems ? MatchState::clearAllMissionItemsScore : 0;
  ReportMatchTally(engine(),
                   {{fmt::format("Pegs {} {}", shown(missionPegsUI), shown(totalPegsUI)), formatN0(pegs)},
                    {"Time left " + shown(remainingTimeUI), formatN0(timeScore ? timeScore() : 0)},
                    {"Bonus", shown(bonusScoreUI)},
                    {ClearLabel(), formatN0(clearBonus)}});
}

void GameoverPanelController::SubmitScore() {
  // Reported before the platform is looked up, so the tally goes out even when there is no
  // platform to submit to.
  ReportTally();
  const int score = finalScore ? finalScore() : 0;
  // Kept so that the count-up ends on the number submitted here, even if finalScore would give
  // another one later.
  submittedScore_ = score;
  pd::Tournament* platform = engine().service<pd::Tournament>();
  if (!platform) {
    engine().log().warning(fmt::format("No tournament platform: the score {} is not submitted", score));
    // isScoreSubmitted is left untouched on this path, so it does not hold back the automatic bar.
    return;
  }
  platform->submitScore(
      score, [this] { Success(); }, [this](const std::string& reason) { Failure(reason); }, this);
}

void GameoverPanelController::Success() {
  engine().log().info("Success");
  MatchState::isScoreSubmitted = true;
}

// With the flag false, the automatic bar can still run and lead to submitAction.
void GameoverPanelController::Failure(const std::string& reason) {
  engine().log().warning("Fail: " + reason);
  MatchState::isScoreSubmitted = false;
}

void GameoverPanelController::SubmitScoreAutomatically() {
  if (MatchState::isScoreSubmitted) return;
  startRoutine(AnimateAutoSubmissionBarCo());
}

pd::Task GameoverPanelController::AnimateAutoSubmissionBarCo() {
  autoProgress_ = 0;
  do {
    // Adds this frame's share of the whole delay: with a delay of 4 seconds, a frame of 0.5
    // seconds adds 0.125. The last step may pass 1, which the image clamps when it draws.
    autoProgress_ += engine().time().deltaTime() * (1.f / autoSubmissionProgressDelay);
    if (autoSubmitProgeressUI) autoSubmitProgeressUI->fillAmount = autoProgress_;
    co_await pd::nextFrame();
  } while (autoProgress_ < 1.f);
  AutoSubmitFinalScore();
}

void GameoverPanelController::AutoSubmitFinalScore() {
  // Checked a second time because the platform may have accepted the score while the bar was
  // filling.
  if (MatchState::isScoreSubmitted) return;
  if (submitAction) submitAction();
}

// --- count-up and sounds ---------------------------------------------------------------------

void GameoverPanelController::AnimateFinalScore() {
  if (SfxPlayer::instance) SfxPlayer::instance->ResetSfxVolume();
  PlayFinalScoreCounterSfx();
  if (finalScoreUI) pd::playState(&finalScoreUI->gameObject(), anim::kPresentScore);
  // Falls back to a fresh score when the count-up is started before anything was submitted, and to
  // 0 without a score source.
  const int to = submittedScore_ ? *submittedScore_ : (finalScore ? finalScore() : 0);
  startRoutine(AnimateScoreCo(0, to));
}

pd::Task GameoverPanelController::AnimateScoreCo(int from, int to) {
  co_await pd::endOfFrame();
  float t = 0;
  do {
    t += engine().time().deltaTime() * kCountSpeed;
    // The clamp keeps a long last frame from running past the target. Counting from 0 to 1000, t =
    // 0.25 shows 250 and t = 1.3 shows 1000.
    const float shown = float(from) + float(to - from) * std::clamp(t, 0.f, 1.f);
    SetText(finalScoreUI, formatN0(std::trunc(shown)));
    co_await pd::nextFrame();
  } while (t < 1.f);
  // Scheduled only once the count has reached its end, so the closing sound cannot overtake the
  // numbers.
  invoke(PD_NAME(GameoverPanelController, PlayFinalScoreSfx), kFinalSfxDelay);
}

void GameoverPanelController::PlayFinalScoreCounterSfx() {
  SfxPlayer::PlayIfPresent(sfx::kScoreCounter, 1.f, 1.f);
  // One ramp for the life of the panel: a finished one stays finished, a stopped one goes on.
  if (coR)
    startRoutine(coR);
  else
    coR = startRoutine(PlayFinalScoreCounterSfxCo());
}

pd::Task GameoverPanelController::PlayFinalScoreCounterSfxCo() {
  float t = 0;
  do {
    t += engine().time().deltaTime() * kRampSpeed;
    // The pitch climbs evenly from 1 by kRampRise over the ramp. It is global, so it has to be
    // reset when the ramp ends or is stopped.
    if (SfxPlayer::instance) SfxPlayer::instance->SetGlobalPitch(1.f + kRampRise * t);
    co_await pd::nextFrame();
  } while (t < 1.f);
  if (SfxPlayer::instance) SfxPlayer::instance->ResetGlobalPitch();
}

void GameoverPanelController::PlayFinalScoreSfx() {
  // Stopped before the reset, or a ramp still running would raise the pitch again on its next
  // frame. coR is kept, so a later count-up takes up the same routine.
  if (coR) stopRoutine(coR);
  if (SfxPlayer::instance) SfxPlayer::instance->ResetGlobalPitch();
  SfxPlayer::PlayIfPresent(sfx::kFinalScore, 1.f, kFinalScoreVolume);
}

void GameoverPanelController::PlayScoreItemPresentSfx() {
  SfxPlayer::PlayIfPresent(sfx::kBonusPegHit, 1.f, kScoreItemVolume);
}

}  // namespace pegdrop
