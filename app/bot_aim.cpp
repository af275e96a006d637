#include "app/bot_aim.h"

#include <algorithm>
#include <cmath>

#include "physics/cannon_controller.h"

namespace pegdrop::bot {

namespace {

constexpr float kAimStep = 0.5f;
// Each bounce makes the guess of what follows less sure.
constexpr double kConfidencePerBounce = 0.8;
constexpr double kFirstOrangeBonus = 4;
constexpr double kCatchValue = 6;
// The basket is waited for at most this long, at this cost a second (the clock runs).
constexpr double kLongestWait = 2.0;
constexpr double kWaitStep = 0.25;
constexpr double kWaitCost = 0.8;

double pegValue(const Board& b, PegTypes kind) {
  switch (kind) {
    case PegTypes::Orange:
      return b.unhit(PegTypes::Orange) <= 3 ? 16 : 10;  // the last few win the match
    case PegTypes::BonusBooster:
      return 3;
    case PegTypes::Special:
      return 3;
    case PegTypes::Normal:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

double valueOf(const Board& b, const Flight& f) {
  double v = 0;
  for (size_t i = 0; i < f.pegs.size(); ++i) {
    const PegSeen& peg = b.pegs[f.pegs[i].peg];
    const double sure = std::pow(kConfidencePerBounce, f.pegs[i].bounces);
    v += pegValue(b, peg.kind) * sure;
    if (i == 0 && peg.kind == PegTypes::Orange) v += kFirstOrangeBonus;
  }
  return v;
}

bool basketCatches(const Board& b, const Flight& f, double shotAt) {
  if (!b.hasBasket() || f.crossT < 0) return false;
  const float margin = b.ballRadius;
  return std::abs(f.crossX - b.basketSweep(shotAt + f.crossT)) <= b.zoneHalf.x - margin;
}

ShotPlan chooseShot(const Board& b, double earliest) {
  std::vector<float> aims;
  for (float a = CannonController::kMinAim; a <= CannonController::kMaxAim + 1e-3f; a += kAimStep)
    aims.push_back(a);
  std::vector<Flight> flights;
  std::vector<double> values;
  for (float a : aims) {
    flights.push_back(fly(b, b.muzzleAt(a), b.launchVelocity(a)));
    values.push_back(valueOf(b, flights.back()));
  }
  ShotPlan best;
  best.value = -1;
  for (size_t i = 0; i < aims.size(); ++i) {
    // A path whose neighbours go elsewhere is a gamble: half its own value, half theirs.
    const double left = values[i > 0 ? i - 1 : i], right = values[i + 1 < aims.size() ? i + 1 : i];
    const double steady = 0.5 * values[i] + 0.25 * (left + right);
    const Flight& f = flights[i];
    const double catchValue = kCatchValue * std::pow(kConfidencePerBounce, f.crossBounces);
    for (double wait = 0; wait <= kLongestWait + 1e-9; wait += kWaitStep) {
      const double v = steady + (basketCatches(b, f, earliest + wait) ? catchValue : 0) - wait * kWaitCost;
      if (v > best.value) best = {aims[i], wait, v, f};
      if (!b.hasBasket()) break;
    }
  }
  return best;
}

}  // namespace pegdrop::bot
