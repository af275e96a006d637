#pragma once
// The booster bar of a match: deals three different boosters with the platform's random
// values when the scene starts, releases them left to right as bonus pegs are hit, and applies
// a booster when its button is pressed (the effects are in booster_effects.cpp).
#include <functional>
#include <string>
#include <vector>

#include "core/booster_bar.h"
#include "core/booster_types.h"
#include "core/match_state.h"
#include "platform/engine/engine.h"
#include "platform/engine/single_instance.h"

namespace pd {
class Image;
}

namespace pegdrop {

class BoosterButtonController;

class BoostersController : public pd::SingleInstance<BoostersController>, public BoosterBar {
 public:
  /// When false, no boosters are dealt.
  static inline bool isBoosterSystemEnabled = true;
  /// Seconds added to the clock by the extra-time booster.
  static constexpr float extraTimeBonus = 15.0f;
  /// Seconds of game time double score lasts.
  static constexpr float scoreMultiplierDuration = 15.0f;
  static constexpr int activeScoreMultiplier = 2;
  /// Releases so far in this match.
  static inline int& boosterbarFullFillCounter = MatchState::values.boosterbarFullFillCounter;
  /// Reach of the blast, world units.
  static constexpr float blastRadius = 1.0f;

  static constexpr int kSlots = 3;
  /// The dealt button's size in its slot, canvas units.
  static constexpr float kButtonSize = 140;

  // --- supplied by the scene -----------------------------------------------------------------
  /// The booster buttons on offer; a booster is dealt by its index here.
  std::vector<pd::Template> availableBoosters;
  /// The slots of the bar, left to right; at least three.
  std::vector<pd::GameObject*> boosterHolders;
  /// The buttons made on the bar, in slot order.
  std::vector<pd::GameObject*> consumableBoosters;
  /// Shown while double score lasts.
  pd::GameObject* scoreMultiplierGroup = nullptr;
  /// Double score's time left, 1 = full.
  pd::Image* scoreMultiplierBarUI = nullptr;
  /// Shown for a moment when a booster is released.
  pd::GameObject* boosterUnlockFeedback = nullptr;
  /// The blast's flash, moved to the ball it centres on.
  pd::GameObject* blastGfx = nullptr;

  void onCreate() override;
  void onStart() override;
  void update() override;
  void onDestroy() override;

  // --- the bar --------------------------------------------------------------------------------
  /// Deals three different boosters from availableBoosters into the first three slots, hidden.
  void PrepareStartingBoosters();
  /// A bonus peg was hit: releases the next booster of the bar.
  void ReleaseNewBooster() override;
  /// Releases the cnt-th button of the bar (counted from 1).
  void ActivateNextBooster(int cnt);
  void MakeAllBoostersInteractable(bool state);
  void DeactivateBoosterUnlockFeedback();
  BoosterButtonController* ButtonAt(int slot) const;

  // --- the effects ----------------------------------------------------------------------------
  /// Applies a booster; true when it took effect (only then is its button used up).
  bool ActivateBoosterIngame(BoosterTypes boosterID);
  bool Multiball();
  bool Blast();
  void BiggerBasket();
  void EnableScoreMultiplier();
  void AddExtraBonusTime();
  pd::Task RunScoreMultiplierCountdownCo();
  float scoreMultiplierProgress() const { return countdownProgress; }

  /// The deal: slots different indices of n templates, each drawn from the templates still in
  /// the pool with one value of next() in [0, 1).
  static std::vector<int> DealFrom(int n, int slots, const std::function<float()>& next);
  static const char* NameOf(BoosterTypes t);
  /// The name of a booster's button template, which the deal's spawn lines show.
  static std::string TemplateNameOf(BoosterTypes t);

 private:
  /// The ball a blast or multiball centres on, or null when none is in play.
  pd::GameObject* BallToCentreOn() const;
  bool RefuseWithoutBall();
  float countdownProgress = 0;
};

}  // namespace pegdrop
