#pragma once
// The booster bar as the board's pieces see it: a bonus peg releases the next booster, and the
// basket reads how long the bigger basket lasts. BoostersController is the one implementation;
// the pieces call down to this and never include boosters/, which uses them.
namespace pegdrop {

class BoosterBar {
 public:
  /// The bar of the loaded game scene; null in every other scene.
  static inline BoosterBar* current = nullptr;
  /// Seconds of game time the bigger basket lasts.
  static constexpr float biggerBasketDuration = 20.0f;

  /// A bonus peg was hit: releases the next booster of the bar.
  virtual void ReleaseNewBooster() = 0;

 protected:
  BoosterBar() = default;
  ~BoosterBar() = default;
};

}  // namespace pegdrop
