#pragma once
// The game-over panel: the tally of the match, the count-up of the final score under a rising
// counter sound, and the one submission of the score to the tournament platform, with an
// automatic hand-off to the platform's results when no confirmation comes in time.
//
// Timeline from the panel's first showing (game time): the score is submitted at once; the
// presentation animation reveals the tally lines one by one and then starts the count-up
// (3.2 s), which ends with the final-score sound 0.25 s later; at 10 s, without a
// confirmation, a bar fills for 6 s and then the match's submit action hands the score over.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/single_instance.h"

namespace pd {
class Text;
class Image;
}  // namespace pd

namespace pegdrop {

class GameoverPanelController : public pd::SingleInstance<GameoverPanelController> {
 public:
  static constexpr float kAutoSubmitAfter = 10.f;
  /// Share of the count-up per second: a full count takes 3.2 s.
  static constexpr float kCountSpeed = 0.3125f;
  /// The counter sound's pitch climbs by kRampRise over 1 / kRampSpeed seconds.
  static constexpr float kRampSpeed = 0.15f;
  static constexpr float kRampRise = 0.5f;
  static constexpr float kFinalSfxDelay = 0.25f;

  // --- supplied by the scene -----------------------------------------------------------------
  pd::Text* missionPegsUI = nullptr;
  pd::Text* totalPegsUI = nullptr;
  pd::Text* totalPegsScoreUI = nullptr;
  pd::Text* remainingTimeUI = nullptr;
  pd::Text* remainingTimeScoreUI = nullptr;
  pd::Text* bonusScoreUI = nullptr;
  pd::Text* clearAllMissionItemsScoreUI = nullptr;
  /// The clear line's name: it says so when the last orange pegs fell after the match was lost.
  pd::Text* clearAllMissionItemsLabelUI = nullptr;
  /// Its object carries an animator with the state anim::kPresentScore.
  pd::Text* finalScoreUI = nullptr;
  pd::Image* autoSubmitProgeressUI = nullptr;
  /// The rows of the tally in the order the presentation reveals them.
  std::vector<pd::GameObject*> tallyLines;

  // --- supplied by the match -----------------------------------------------------------------
  std::function<int()> finalScore;
  std::function<int()> timeScore;
  /// The match's submit action (the panel's submit button calls the same).
  std::function<void()> submitAction;

  void onCreate() override;
  void onEnable() override;
  void onStart() override;

  /// Writes the tally from the match state; the final line starts at 0.
  void UpdateDataOnPanel();
  /// Starts the automatic-submission bar unless the platform has confirmed the score.
  void SubmitScoreAutomatically();
  pd::Task AnimateAutoSubmissionBarCo();
  void AutoSubmitFinalScore();
  /// Called by the presentation animation once the tally lines are shown.
  void AnimateFinalScore();
  pd::Task AnimateScoreCo(int from, int to);
  void PlayFinalScoreCounterSfx();
  pd::Task PlayFinalScoreCounterSfxCo();
  void PlayFinalScoreSfx();
  /// Called by the presentation animation as each tally line appears.
  void PlayScoreItemPresentSfx();
  /// Pops in the next hidden tally line; called by the presentation animation.
  void PresentTallyLine();

  /// The score handed to the platform, once it has been submitted. Points that reach the
  /// ledger afterwards (a ball still rolling) change neither the count-up nor the results.
  std::optional<int> submittedScore() const { return submittedScore_; }
  float autoSubmissionProgress() const { return autoProgress_; }

 private:
  void SubmitScore();
  void ReportTally();
  /// The clear line's name: "Mission clear", or "Cleared too late" for a clear after a loss.
  static std::string ClearLabel();
  void Success();
  void Failure(const std::string& reason);
  void HideTallyLines();

  float autoSubmissionProgressDelay = 6.0f;
  int clearAllMissionItemsScore = 0;
  /// The pitch ramp: one routine for the life of the panel, made at its first start.
  pd::RoutineHandle coR;
  std::optional<int> submittedScore_;
  float autoProgress_ = 0;
  size_t linesShown_ = 0;
};

}  // namespace pegdrop
