#pragma once
// The one match: the match state (static fields, see core/match_state.h) that every other
// component reads, the score ledger, and the scene's references to the match interface. One
// file per concern: game_manager.cpp (state, ledger, set-up, the named methods), _clock, _shots
// (the shot's end), _end and _panels (with the messages, shown by its FeedbackController). The
// ledger's formulas are core/score_ledger.h's and the ending's steps match/match_ending.h's.
#include <string>
#include <vector>

#include "core/match.h"
#include "core/number_format.h"
#include "match/match_ending.h"
#include "platform/engine/engine.h"
#include "platform/engine/single_instance.h"

namespace pd {
class Text;
class Image;
}  // namespace pd

namespace pegdrop {

class PegController;
class LevelController;
class FeedbackController;

class GameManager : public pd::SingleInstance<GameManager>, public Match {
 public:
  static constexpr float kCountdownSeconds = 2.75f;
  static constexpr float kIntroStagger = 0.015f;

  // --- supplied by the scene -----------------------------------------------------------------
  bool useDebugLevel = false;
  pd::Template debugLevel;
  std::vector<pd::Template> availableLevels;
  LevelController* selectedlevel = nullptr;
  pd::Text* remainingBallsUI = nullptr;
  pd::Text* gameTimerUI = nullptr;
  pd::Text* missionUI = nullptr;
  pd::Image* multitouchBarUI = nullptr;
  pd::GameObject* maxLabel = nullptr;
  pd::Text* scoreUI = nullptr;
  pd::GameObject* extraBallBarGroup = nullptr;
  pd::GameObject* finalPrizeBasketsGroup = nullptr;
  pd::GameObject* mainBasket = nullptr;
  pd::GameObject* extremeFeverPanel = nullptr;
  pd::GameObject* blackFader = nullptr;
  pd::GameObject* winOutroPanel = nullptr;
  pd::GameObject* loseOutroPanel = nullptr;
  pd::Text* loseOutroPanelDescriptionUI = nullptr;
  /// The loss outro's title, which names the cause of the end.
  pd::Text* loseOutroPanelTitleUI = nullptr;
  pd::GameObject* gameoverPanel = nullptr;
  pd::GameObject* settingsPanel = nullptr;
  pd::GameObject* helpPanel = nullptr;
  pd::GameObject* countdownPanel = nullptr;
  pd::GameObject* QuitPanel = nullptr;
  /// The feedback items and the banner, shown by a component of their own on this object.
  FeedbackController* feedback = nullptr;

  // --- lifecycle -----------------------------------------------------------------------------
  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

  // --- score ledger --------------------------------------------------------------------------
  int GetPegScoreByType(int type) const override;
  float GetCumulativeScore() const override;
  float GetHitScore(int type) const override;
  void AddScore(float score) override;
  void UpdateScoreUI();
  void AddRoundScore(float _rScore) { roundScore += _rScore; }
  void ResetRoundScore() { roundScore = 0; }
  void AddBonusScore(float amount) override { bonusScore += amount; }
  float GetBonusScore() const { return bonusScore; }
  int GetTimeScore() const;
  int GetFinalScore();
  void SetScoreMultiplier(int amount) override { currentScoreMultiplier = amount; }
  void ResetScoreMultiplier() override { currentScoreMultiplier = 1; }
  void UpdateTotalDestroyedPegs(int amount) override { totalDestroyedPegs += amount; }
  int GetRemainingBalls() const { return currentBalls; }

  // --- set-up and countdown ------------------------------------------------------------------
  void DisplayCountdownPanel();
  void StartGameDelayed();
  void GetLevelData();
  void UpdateLevelMission();
  int GetRemainingMissionPegs() const override { return totalOrangePegsInLevel - destroyedMissionPegs; }
  void UpdateBallsCount();

  // --- shot resolution (game_manager_shots.cpp) ---------------------------------------------
  void UpdateRemainingBalls(int amount) override;
  void UpdateArrayOfTouchedPegs(PegController* touchedPeg) override;
  void ClearPreviousRoundHistory() override;
  void RegisterDestroyedMissionPeg(int amount) override;
  /// The shot's end, when the last ball in play is gone: the hit pegs are cleared, the round
  /// score announced, and with the stock empty the match ends.
  void ResolveShot() override;
  void DestroyHitPegs();
  void ResetRoundData();
  pd::Task DisplayRoundScoreCo(float _score);

  // --- clock (game_manager_clock.cpp) --------------------------------------------------------
  void update() override;
  /// Runs the clock down while play runs; stands before it and shows 00:00 after it.
  void HandleGameTimer();
  /// Adds seconds to the clock; the low-time alert is not armed again.
  void GrantExtraTime(float amount) override { remainingTime += amount; }
  /// "mm:ss" of whole minutes and seconds, each at least two digits.
  static std::string FormatClock(float seconds);

  // --- end of match (game_manager_end.cpp) ---------------------------------------------------
  /// Once every orange peg is hit, Gameover follows 1.5 s later.
  void CheckForWinCondition();
  /// Ends the match: a fever finish, or the win or loss outro. Entered again, it only moves
  /// the ending forward (see match/match_ending.h).
  void Gameover();
  void DisplayFinalBottomBaskets();
  /// Fires the balls left as blind shots, 1 s after Gameover and then every 0.75 s.
  pd::Task ShootRemainingBallsCo();
  void DisplayWinOutroPanel();
  void HideWinOutroPanel();
  void CloseWinOutroPanel();
  void DisplayLoseOutroPanel();
  void HideLoseOutroPanel();
  void CloseLoseOutroPanel();
  /// The loss outro's sentence for the orange pegs left.
  static std::string LoseSentence(int remaining);
  /// Shows the tally panel, which submits the score.
  void DisplayGameoverPanel();
  /// The tally panel's submit action: back to the platform once the score is confirmed,
  /// else the platform's results with the final score. The platform is asked once.
  void ClickOnSubmitButton();

  // --- in-match panels (game_manager_panels.cpp) --------------------------------------------
  void ClickOnSettingsButton();
  void ClickOnCloseSettingsPanel();
  void CloseSettingsPanel();
  void DisplayHelpPanel();
  void ClickOnQuitButton();
  /// Ends a running match through the clock: 0.1 s left, without the low-time alert.
  void ClickOnConfirmQuitButton();
  void ClickOnCancelQuitButton();
  void CloseQuitPanel();

  // --- messages (game_manager_panels.cpp, shown by FeedbackController) ---------------------
  void DisplayFeedback(int feedbackID) override;
  void DisplayDynamicFeedback(const std::string& _text) override;

  /// Index of the level template for a platform value v in [0, 1) and count templates;
  /// a value of 1 or more is clamped to the last template.
  static int LevelIndexFor(float v, int count);

 private:
  void ShowTime(float seconds);
  void HandleEditorKeys();
  void ConnectGameoverPanel();
  bool canDisplayTimerAlert = true;
  bool handedToPlatform_ = false;
  MatchEnding ending_;
};

}  // namespace pegdrop
