#pragma once
// The one match: the match state (static fields, see core/match_state.h) that every other
// component reads, the score ledger, and the scene's references to the match interface. One
// file per concern: game_manager.cpp (state, ledger, set-up and the named methods),
// game_manager_clock.cpp, game_manager_shots.cpp, game_manager_end.cpp and
// game_manager_panels.cpp (panels and messages, shown by its FeedbackController).
#include <string>
#include <vector>

#include "core/match.h"
#include "core/number_format.h"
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
  pd::GameObject* gameoverPanel = nullptr;
  pd::GameObject* settingsPanel = nullptr;
  pd::GameObject* helpPanel = nullptr;
  pd::GameObject* countdownPanel = nullptr;
  pd::GameObject* QuitPanel = nullptr;
  /// The feedback items and the banner, on this object.
  FeedbackController* feedback = nullptr;

  // --- lifecycle -----------------------------------------------------------------------------
  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

  // --- score ledger --------------------------------------------------------------------------
  int GetPegScoreByType(int type) const override;
  float GetCumulativeScore() const override;
  void AddScore(float score) override;
  void UpdateScoreUI();
  void AddRoundScore(float _rScore) { roundScore += _rScore; }
  void ResetRoundScore() { roundScore = 0; }
  void AddBonusScore(float amount) override { bonusScore += amount; }
  float GetBonusScore() const { return bonusScore; }
  int GetTimeScore() const;
  int GetFinalScore();
  void SetScoreMultiplier(int amount) { currentScoreMultiplier = amount; }
  void ResetScoreMultiplier() { currentScoreMultiplier = 1; }
  void UpdateTotalDestroyedPegs(int amount) override { totalDestroyedPegs += amount; }
  int GetRemainingBalls() const { return currentBalls; }

  // --- set-up and countdown (game_manager.cpp) ---------------------------------------------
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
  void DestroyHitPegs() override;
  void ResetRoundData() override;
  pd::Task DisplayRoundScoreCo(float _score);

  // --- clock (game_manager_clock.cpp) ------------------------------------------------------
  /// Adds seconds to the clock; the low-time alert is not armed again.
  void GrantExtraTime(float amount);

  // --- end of match (game_manager_end.cpp) -------------------------------------------------
  void CheckForWinCondition();
  void Gameover() override;
  /// Shows the tally panel, which submits the score.
  void DisplayGameoverPanel();
  /// The tally panel's submit action: back to the platform once the score is confirmed,
  /// else the platform's results with the final score. The platform is asked once.
  void ClickOnSubmitButton();

  // --- panels and messages (game_manager_panels.cpp) ----------------------------------------
  void DisplayFeedback(int feedbackID) override;
  void DisplayDynamicFeedback(const std::string& _text) override;
  /// A panel opens with "PopIn"; it closes with "PopOut" and is hidden kPanelClosing later.
  static constexpr float kPanelClosing = 0.5f;
  void ClickOnSettingsButton();
  void ClickOnCloseSettingsPanel();
  void CloseSettingsPanel();
  void DisplayHelpPanel();
  void ClickOnQuitButton();
  /// Ends the match as if the clock ran out: both panels go at once, the clock is set to 0.1 s.
  void ClickOnConfirmQuitButton();
  void ClickOnCancelQuitButton();
  void CloseQuitPanel();

  /// Index of the level template for a platform value v in [0, 1) and count templates;
  /// a value of 1 or more is clamped to the last template.
  static int LevelIndexFor(float v, int count);

 private:
  void ConnectGameoverPanel();
  bool canDisplayTimerAlert = true;
  bool handedToPlatform_ = false;
};

}  // namespace pegdrop
