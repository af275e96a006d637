#include "app/bot_aim.h"

#include <algorithm>
#include <cmath>

#include "core/match_state.h"
#include "physics/cannon_controller.h"
#include "platform/engine/det_math.h"
#include "platform/engine/random.h"

namespace pegdrop::bot {

namespace {

constexpr float kAimStep = 0.5f;
// Each bounce makes the guess of what follows less sure.
constexpr double kConfidencePerBounce = 0.9;
constexpr double kFirstOrangeBonus = 4;
// A ball back in the stock, and an extra ball for ten pegs in one shot: another shot each.
constexpr double kCatchValue = 9;
constexpr double kExtraBallValue = 8;
// The basket is waited for this long at most, while the clock has time to spare (waiting
// longer made the bot chase catches its guess gets wrong); a small cost a second keeps the
// sooner of two equal shots.
constexpr double kLongestWait = 2.0;
constexpr double kWaitStep = 0.25;
constexpr double kWaitCost = 0.05;
// An aim that missed the peg it was meant to meet first keeps this share of its value.
constexpr double kMissedShare = 0.3;
constexpr float kMissedWithin = 0.6f;
// The values are spread by up to this share, so the same board is not always met the same way.
constexpr double kSpread = 0.05;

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
  double v = 0, scoring = 0;
  for (size_t i = 0; i < f.pegs.size(); ++i) {
    const PegSeen& peg = b.pegs[f.pegs[i].peg];
    const double sure = pd::det::powi(kConfidencePerBounce, f.pegs[i].bounces);
    v += pegValue(b, peg.kind) * sure;
    if (pegValue(b, peg.kind) > 0) scoring += sure;
    if (i == 0 && peg.kind == PegTypes::Orange) v += kFirstOrangeBonus;
  }
  if (scoring >= MatchConstants::totalTouchesToGrantExtraBall) v += kExtraBallValue;
  return v;
}

bool basketCatches(const Board& b, const Flight& f, double shotAt) {
  if (!b.hasBasket() || f.crossT < 0) return false;
  const float margin = b.ballRadius;
  return std::abs(f.crossX - b.basketSweep(shotAt + f.crossT)) <= b.zoneHalf.x - margin;
}

ShotPlan chooseShot(const Board& b, const ShotContext& c) { return chooseShot(b, Nearby(b), c); }

ShotPlan chooseShot(const Board& b, const Nearby& nearby, const ShotContext& c) {
  std::vector<float> aims;
  for (float a = CannonController::kMinAim; a <= CannonController::kMaxAim + 1e-3f; a += kAimStep)
    aims.push_back(a);
  std::vector<Flight> flights;
  std::vector<double> values;
  for (float a : aims) {
    flights.push_back(fly(b, nearby, b.muzzleAt(a), b.launchVelocity(a)));
    double v = valueOf(b, flights.back());
    if (!flights.back().pegs.empty()) {
      const pd::GameObject* target = b.pegs[flights.back().pegs[0].peg].object.get();
      for (const ShotContext::Miss& m : c.misses)
        if (target && m.target == target && std::abs(m.aim - a) <= kMissedWithin) v *= kMissedShare;
    }
    values.push_back(v);
  }
  if (c.spreadSeed) {
    pd::Random spread(c.spreadSeed);
    for (double& v : values) v *= 1 + kSpread * (spread.value() - 0.5);
  }
  const double longest = std::min(kLongestWait, std::max(0.0, c.spareTime));
  ShotPlan best;
  best.value = -1;
  for (size_t i = 0; i < aims.size(); ++i) {
    // A path whose neighbours go elsewhere is a gamble: half its own value, half theirs.
    const double left = values[i > 0 ? i - 1 : i], right = values[i + 1 < aims.size() ? i + 1 : i];
    const double steady = 0.5 * values[i] + 0.25 * (left + right);
    const Flight& f = flights[i];
    const double catchValue = kCatchValue * pd::det::powi(kConfidencePerBounce, f.crossBounces);
    for (double wait = 0; wait <= longest + 1e-9; wait += kWaitStep) {
      const double v = steady + (basketCatches(b, f, c.earliest + wait) ? catchValue : 0) - wait * kWaitCost;
      if (v > best.value) best = {aims[i], wait, v, f};
      if (!b.hasBasket()) break;
    }
  }
  return best;
}

}  // namespace pegdrop::bot
