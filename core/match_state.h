#pragma once
// The match-wide values that every piece of the game reads: whether the match runs, the clock,
// the balls, the mission count, the scores and the balls in play, beside the constants of the
// score ledger. One home for all of them:
// - the constants are constexpr members of MatchConstants;
// - the values of one match are the fields of MatchValues, each initialised to what it holds
//   when the game scene is created, and MatchState::Reset() puts all of them back at once, so a
//   field added to MatchValues cannot be missed by the reset;
// - the names the game reads them by (GameManager::currentBalls, CannonController::ballsInScene,
//   ...) are references to those fields.
namespace pegdrop {

struct MatchConstants {
  static constexpr int normalPegScore = 10;
  static constexpr int orangePegScore = 25;
  /// Step of the chain bonus per distinct peg touched in a shot.
  static constexpr int cumulativeHitScoreIncrease = 15;
  static constexpr int bonusPegScore = 100;
  static constexpr int specialPegScore = 250;
  static constexpr int clearAllMissionItemsScore = 1000;
  /// Points per whole second left on the clock at the end.
  static constexpr int remainigTimeScore = 5;
  static constexpr int totalTouchesToGrantExtraBall = 10;
  static constexpr int totalBalls = 6;
  /// Seconds on the match clock.
  static constexpr int totalTime = 90;
};

/// The values of one match, each initialised to what it holds when the game scene is created.
struct MatchValues {
  bool isGameStarted = false;
  bool isGameFinished = false;
  bool isScoreSubmitted = false;
  bool isEndedWithFever = false;
  float gameScore = 0;
  float roundScore = 0;
  float bonusScore = 0;
  int currentScoreMultiplier = 1;
  bool isReceivedExtraBallInThisRound = false;
  float remainingTime = float(MatchConstants::totalTime);
  int currentBalls = MatchConstants::totalBalls;
  int destroyedMissionPegs = 0;
  int totalDestroyedPegs = 0;
  bool isClearedAllMissionItems = false;
  int totalPegsInLevel = 0;
  int totalOrangePegsInLevel = 0;
  // The cannon's: the player may aim and fire (closed from a shot until it is resolved), and
  // the balls in play.
  bool canShoot = true;
  int ballsInScene = 0;
  // The booster bar's: releases so far.
  int boosterbarFullFillCounter = 0;

  /// What the values hold before any match, for the life of the process.
  static constexpr MatchValues BeforeAnyMatch() {
    MatchValues v;
    v.remainingTime = 0;
    v.currentBalls = 0;
    return v;
  }
  bool operator==(const MatchValues&) const = default;
};

struct MatchState : MatchConstants {
  /// The running match's values; GameManager resets them when the game scene is created.
  static inline MatchValues values = MatchValues::BeforeAnyMatch();

  /// Every value of the match back to its start: the one reset, run when the game scene's
  /// GameManager is created.
  static void Reset() { values = MatchValues{}; }
  /// Back to the values before any match, as at the start of the process.
  static void ResetToProcessStart() { values = MatchValues::BeforeAnyMatch(); }

  static inline bool& isGameStarted = values.isGameStarted;
  static inline bool& isGameFinished = values.isGameFinished;
  static inline bool& isScoreSubmitted = values.isScoreSubmitted;
  static inline bool& isEndedWithFever = values.isEndedWithFever;
  static inline float& gameScore = values.gameScore;
  static inline float& roundScore = values.roundScore;
  static inline float& bonusScore = values.bonusScore;
  static inline int& currentScoreMultiplier = values.currentScoreMultiplier;
  static inline bool& isReceivedExtraBallInThisRound = values.isReceivedExtraBallInThisRound;
  static inline float& remainingTime = values.remainingTime;
  static inline int& currentBalls = values.currentBalls;
  static inline int& destroyedMissionPegs = values.destroyedMissionPegs;
  static inline int& totalDestroyedPegs = values.totalDestroyedPegs;
  static inline bool& isClearedAllMissionItems = values.isClearedAllMissionItems;
  static inline int& totalPegsInLevel = values.totalPegsInLevel;
  static inline int& totalOrangePegsInLevel = values.totalOrangePegsInLevel;
};

}  // namespace pegdrop
