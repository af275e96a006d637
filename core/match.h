#pragma once
// The running match as the pieces of the game see it: the match state, the touch chain, and
// the operations they call on it (scoring, the stock of balls, the mission, the shot's end,
// the messages). GameManager is the one implementation; the pieces call down to this interface
// and never include match/, so the match may use the pieces without a circle.
#include <string>
#include <vector>

#include "core/match_state.h"

namespace pegdrop {

class PegController;

class Match : public MatchState {
 public:
  /// The match of the loaded game scene; null in every other scene.
  static inline Match* current = nullptr;

  /// The touch chain: distinct pegs touched since the cannon last fired.
  std::vector<PegController*> touchedPegsBySingleBall;

  // --- score ledger --------------------------------------------------------------------------
  /// The kind score of a peg kind; -1 for the solid kinds and any other number.
  virtual int GetPegScoreByType(int type) const = 0;
  /// The chain bonus of the next hit: (chain length - 1) x the chain step, never below 0.
  virtual float GetCumulativeScore() const = 0;
  /// The score of a hit of a peg of this kind that is already in the touch chain: (chain
  /// bonus + kind score) x the score multiplier.
  virtual float GetHitScore(int type) const = 0;
  virtual void AddScore(float score) = 0;
  virtual void AddBonusScore(float amount) = 0;
  virtual void UpdateTotalDestroyedPegs(int amount) = 0;

  // --- the shot ------------------------------------------------------------------------------
  /// Adds amount to the stock of balls and shows it.
  virtual void UpdateRemainingBalls(int amount) = 0;
  /// Adds a peg to the touch chain (once) and fills the chain bar; the tenth earns a ball.
  virtual void UpdateArrayOfTouchedPegs(PegController* touchedPeg) = 0;
  /// Clears the touch chain of the previous shot; called when the player fires.
  virtual void ClearPreviousRoundHistory() = 0;
  /// Counts orange pegs hit and checks for the win.
  virtual void RegisterDestroyedMissionPeg(int amount) = 0;
  virtual int GetRemainingMissionPegs() const = 0;
  /// The shot's end, called by the cannon when the last ball in play is gone: clears the hit
  /// pegs, announces the round score and, with the stock empty, ends the match.
  virtual void ResolveShot() = 0;

  // --- boosters ------------------------------------------------------------------------------
  /// Every hit score is multiplied by amount from now on.
  virtual void SetScoreMultiplier(int amount) = 0;
  virtual void ResetScoreMultiplier() = 0;
  /// Adds amount seconds to the match clock.
  virtual void GrantExtraTime(float amount) = 0;

  // --- messages ------------------------------------------------------------------------------
  /// Shows feedback item feedbackID for 3 s; dropped while that item is on screen.
  virtual void DisplayFeedback(int feedbackID) = 0;
  /// Shows a free text on the banner; dropped while the banner is on screen.
  virtual void DisplayDynamicFeedback(const std::string& text) = 0;

 protected:
  Match() = default;
  ~Match() = default;
};

}  // namespace pegdrop
