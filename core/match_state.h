#pragma once
// The match-wide values that every piece of the game reads: whether the match runs, the clock,
// the balls, the mission count and the scores, and the constants of the score ledger. They are
// static, with the start values they hold before any match; GameManager derives from this
// struct and resets the per-match ones when the game scene is created.
namespace pegdrop {

struct MatchState {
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
};

}  // namespace pegdrop
