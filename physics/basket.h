#pragma once
// The catch basket under the board: it sweeps from side to side with the game clock, and the
// bigger-basket booster enlarges it for a while with a countdown on it.
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/single_instance.h"

namespace pd {
class Text;
class Image;
}  // namespace pd

namespace pegdrop {

class Basket : public pd::SingleInstance<Basket> {
 public:
  static constexpr pd::Vec2 basketDefaultScale{0.6f, 0.6f};
  static constexpr float basketScaleModifier = 1.5f;

  // --- supplied by the scene -----------------------------------------------------------------
  pd::GameObject* timerGroup = nullptr;
  pd::Text* timerUI = nullptr;
  pd::Image* timerBarUI = nullptr;

  void onCreate() override;
  void update() override { MoveToSides(); }

  /// Follows the triangle wave of the game clock: x runs -distance .. +distance and back.
  void MoveToSides();
  /// The x of the sweep at game time t.
  float SweepX(double t) const;
  void UpdateBasketScale();
  /// The bigger basket for BoostersController::biggerBasketDuration; a second start while it
  /// runs gives it its full time again instead of enlarging it twice.
  pd::Task RunBasketTimerCo();
  void ResetBasketScale();

  bool isBigger() const { return isBiggerBasketActivated; }
  float timerProgress() const { return basketTimerProgress; }

 private:
  void ShowTimer(float fill, const std::string& label);
  float distance = 2;
  float cycleTime = 8;
  float speed = 0;
  bool isBiggerBasketActivated = false;
  float basketTimerProgress = 0;
};

}  // namespace pegdrop
