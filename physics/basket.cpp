/*
 * Sweeps the basket from side to side by computing its x from the game clock each frame, so no
 * drift builds up. A separate routine enlarges it for a while and drives the countdown; both share
 * the object but touch different properties, position and scale. The speed the sweep uses is
 * worked out at creation.
 */
#include "physics/basket.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/booster_bar.h"
#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"

namespace pegdrop {

void Basket::onCreate() {
  SingleInstance::onCreate();
  speed = distance * 2 / (cycleTime * 0.5f);
  gameObject().setLocalScale(basketDefaultScale);
  basketTimerProgress = 0;
  isBiggerBasketActivated = false;
  if (timerGroup) timerGroup->setActive(false);
}

// With distance 2 and cycleTime 8, speed is 1 and L is 4: t = 0 gives -2, t = 4 gives 2 and t = 6
// gives 0 on the way back.
float Basket::SweepX(double t) const {
  const double a = t * speed;
  const double L = distance * 2.0;
  double m = a - 2 * L * std::floor(a / (2 * L));
  m = std::clamp(m, 0.0, 2 * L);
  const double p = L - std::abs(m - L);
  return float(p - distance);
}

void Basket::MoveToSides() {
  pd::Vec2 p = gameObject().position();
  gameObject().setPosition({SweepX(engine().time().time()), p.y});
}

void Basket::UpdateBasketScale() {
  startRoutine(RunBasketTimerCo());
}

pd::Task Basket::RunBasketTimerCo() {
  if (isBiggerBasketActivated) {
    // The routine already running reads this same field, so zeroing it restarts the countdown
    // without a second scaling.
    basketTimerProgress = 0;
    co_return;
  }
  isBiggerBasketActivated = true;
  gameObject().setLocalScale(gameObject().localScale() * basketScaleModifier);
  if (timerGroup) timerGroup->setActive(true);
  basketTimerProgress = 0;
  while (basketTimerProgress < 1) {
    const float D = BoosterBar::biggerBasketDuration;
    basketTimerProgress += engine().time().deltaTime() / D;
    ShowTimer(1 - basketTimerProgress, std::to_string(int(D - D * basketTimerProgress)));
    co_await pd::nextFrame();
  }
  isBiggerBasketActivated = false;
  if (timerGroup) timerGroup->setActive(false);
  ResetBasketScale();
}

void Basket::ShowTimer(float fill, const std::string& label) {
  if (timerBarUI) timerBarUI->fillAmount = fill;
  if (timerUI) timerUI->setText(label);
}

void Basket::ResetBasketScale() {
  gameObject().setLocalScale(basketDefaultScale);
}

}  // namespace pegdrop
