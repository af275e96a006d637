#pragma once
// The booster bar of the match: what the board's pieces call into.
#include "platform/engine/single_instance.h"

namespace pegdrop {

class BoostersController : public pd::SingleInstance<BoostersController> {
 public:
  /// Seconds of game time the bigger basket lasts.
  static inline float biggerBasketDuration = 20.0f;
  /// Releases so far in this match.
  static inline int boosterbarFullFillCounter = 0;

  void onCreate() override;

  /// A bonus peg was hit: releases the next booster of the bar.
  void ReleaseNewBooster();
};

}  // namespace pegdrop
