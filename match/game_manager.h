#pragma once
// The one match: match-wide state in static fields read by every other component, the score
// ledger, and the scene's references to the match interface.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"

namespace pd {
class Text;
class Image;
}  // namespace pd

namespace pegdrop {

class PegController;
class LevelController;
class DynamicFeedback;

class GameManager : public pd::Component {
 public:
  // --- match-wide state (start values hold before any match) --------------------------------
  static inline GameManager* instance = nullptr;
  static inline bool isGameStarted = false;
  static inline bool isGameFinished = false;
  static inline bool isScoreSubmitted = false;
  static inline bool isEndedWithFever = false;
  static inline float gameScore = 0;
  static inline float roundScore = 0;
  static inline float bonusScore = 0;
  static inline int normalPegScore = 10;
  static inline int orangePegScore = 25;
  static inline int cumulativeHitScoreIncrease = 15;
  static inline int bonusPegScore = 100;
  static inline int specialPegScore = 250;
  static inline int clearAllMissionItemsScore = 1000;
  static inline int remainigTimeScore = 5;
  static inline int currentScoreMultiplier = 1;
  static inline int totalTouchesToGrantExtraBall = 10;
  static inline bool isReceivedExtraBallInThisRound = false;
  static inline int totalBalls = 6;
  static inline int totalTime = 90;
  static inline float remainingTime = 0;
  static inline int currentBalls = 0;
  static inline int destroyedMissionPegs = 0;
  static inline int totalDestroyedPegs = 0;
  static inline bool isClearedAllMissionItems = false;
  static inline int totalPegsInLevel = 0;
  static inline int totalOrangePegsInLevel = 0;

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
  std::vector<pd::GameObject*> availableFeedbacks;
  DynamicFeedback* dynamicFeedbackPanel = nullptr;
  /// The touch chain: distinct pegs touched since the cannon last fired.
  std::vector<PegController*> touchedPegsBySingleBall;

  // --- lifecycle -----------------------------------------------------------------------------
  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

  // --- score ledger --------------------------------------------------------------------------
  int GetPegScoreByType(int type) const;
  float GetCumulativeScore() const;
  void AddScore(float score);
  void UpdateScoreUI();
  void AddRoundScore(float _rScore) { roundScore += _rScore; }
  void ResetRoundScore() { roundScore = 0; }
  void AddBonusScore(float amount) { bonusScore += amount; }
  float GetBonusScore() const { return bonusScore; }
  int GetTimeScore() const;
  int GetFinalScore();
  void SetScoreMultiplier(int amount) { currentScoreMultiplier = amount; }
  void ResetScoreMultiplier() { currentScoreMultiplier = 1; }
  void UpdateTotalDestroyedPegs(int amount) { totalDestroyedPegs += amount; }
  int GetRemainingBalls() const { return currentBalls; }

  // --- set-up and countdown ------------------------------------------------------------------
  void DisplayCountdownPanel();
  void StartGameDelayed();
  void GetLevelData();
  void UpdateLevelMission();
  int GetRemainingMissionPegs() const { return totalOrangePegsInLevel - destroyedMissionPegs; }
  void UpdateBallsCount();

  // --- shot resolution (game_manager_shots.cpp) ---------------------------------------------
  /// Adds amount to the stock of balls and shows it.
  void UpdateRemainingBalls(int amount);
  /// Adds a peg to the touch chain (once) and fills the chain bar; the tenth earns a ball.
  void UpdateArrayOfTouchedPegs(PegController* touchedPeg);
  /// Clears the touch chain of the previous shot; called when the player fires.
  void ClearPreviousRoundHistory();
  /// Counts orange pegs hit and checks for the win.
  void RegisterDestroyedMissionPeg(int amount);
  /// Removes every hit peg still on the board, 0.1 s apart.
  void DestroyHitPegs();
  /// Announces the round score half a second later and starts the next round at 0.
  void ResetRoundData();
  pd::Task DisplayRoundScoreCo(float _score);

  // --- clock ---------------------------------------------------------------------------------
  /// Adds seconds to the clock; the low-time alert is not armed again.
  void GrantExtraTime(float amount) { remainingTime += amount; }

  // --- end of match and messages ----------------------------------------------------------
  void CheckForWinCondition();
  void Gameover();
  /// Shows the tally panel, which submits the score.
  void DisplayGameoverPanel();
  /// The tally panel's submit action: back to the platform once the score is confirmed,
  /// else the platform's results with the final score. The platform is asked once.
  void ClickOnSubmitButton();
  /// Shows feedback item feedbackID for 3 s; dropped while that item is on screen.
  void DisplayFeedback(int feedbackID);
  pd::Task HideFeedbackCo(int feedbackID);
  pd::Task CloseFeedbackCo(int powerupID);
  /// Shows a free text on the banner; dropped while the banner is on screen.
  void DisplayDynamicFeedback(const std::string& _text);
  pd::Task HideDynamicFeedbackCo();
  pd::Task CloseDynamicFeedbackCo();

  /// Index of the level template for a platform value v in [0, 1) and count templates;
  /// a value of 1 or more is clamped to the last template.
  static int LevelIndexFor(float v, int count);

 private:
  void ConnectGameoverPanel();
  bool canDisplayTimerAlert = true;
  bool handedToPlatform_ = false;
};

/// "n0": a whole number with digit grouping ("12,345"), the fraction rounded away.
std::string formatN0(double value);

}  // namespace pegdrop
