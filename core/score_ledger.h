#pragma once
// The score ledger's formulas, free of the engine: the kind scores, the chain bonus, the score
// of a hit, the time score and the final score. GameManager forwards to them under the names
// the game calls (GetPegScoreByType, GetCumulativeScore, GetHitScore, GetTimeScore,
// GetFinalScore); they are tested by tables alone.
#include <cmath>

#include "core/match_state.h"
#include "core/peg_types.h"

namespace pegdrop::ledger {

/// The kind score of a peg kind; -1 for the solid kinds and any other number.
constexpr int PegScore(int type) {
  switch (type) {
    case int(PegTypes::Normal):
      return MatchConstants::normalPegScore;
    case int(PegTypes::Orange):
      return MatchConstants::orangePegScore;
    case int(PegTypes::BonusBooster):
      return MatchConstants::bonusPegScore;
    case int(PegTypes::Special):
      return MatchConstants::specialPegScore;
    default:
      return -1;
  }
}

/// The chain bonus for a chain of chainLength distinct pegs: (length - 1) x the chain step,
/// and 0 for an empty chain.
constexpr float ChainBonus(int chainLength) {
  const float bonus = float(chainLength - 1) * float(MatchConstants::cumulativeHitScoreIncrease);
  return bonus < 0 ? 0.f : bonus;
}

/// The score of a hit that made the chain chainLength long: (chain bonus + kind score) x
/// multiplier, in float arithmetic.
constexpr float HitScore(int chainLength, int type, int multiplier) {
  return (ChainBonus(chainLength) + float(PegScore(type))) * float(multiplier);
}

/// Points for the whole seconds left on the clock.
inline int TimeScore(float remainingTime) {
  return MatchConstants::remainigTimeScore * int(std::trunc(remainingTime));
}

/// The game score without its fraction, the time score, and the clear bonus when every
/// orange peg is down.
inline int FinalScore(float gameScore, float remainingTime, bool clearedAllMissionItems) {
  int score = int(std::trunc(gameScore)) + TimeScore(remainingTime);
  if (clearedAllMissionItems) score += MatchConstants::clearAllMissionItemsScore;
  return score;
}

}  // namespace pegdrop::ledger
