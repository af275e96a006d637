#include "ui/score_popup_motion.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/particles/particle_system.h"

namespace pegdrop {

void ScorePopupMotion::onCreate() {
  pd::registerComponent(this);
}

void ScorePopupMotion::onDestroy() {
  pd::unregisterComponent(this);
}

pd::Vec2 ScorePopupMotion::halfSize() const {
  const auto* ps = gameObject().get<pd::ParticleSystem>();
  if (!ps) return {};
  pd::Vec2 h;
  for (pd::Vec2 p : ps->emitPoints()) h = {std::max(h.x, std::fabs(p.x)), std::max(h.y, std::fabs(p.y))};
  const pd::Vec2 s = gameObject().lossyScale();
  return {h.x * std::fabs(s.x), h.y * std::fabs(s.y)};
}

namespace {
// Resting places tried, from the plain rise outwards: aside by up to 0.8, or up by up to 0.6.
constexpr float kAside[] = {0, 0.2f, -0.2f, 0.4f, -0.4f, 0.6f, -0.6f, 0.8f, -0.8f};
constexpr float kHigher[] = {0, 0.3f, 0.6f};
}  // namespace

void ScorePopupMotion::onStart() {
  origin_ = gameObject().position();
  offset_ = {0, rise};
  const pd::Vec2 mine = halfSize();
  std::vector<const ScorePopupMotion*> others;
  for (const ScorePopupMotion* o : pd::componentList<ScorePopupMotion>(engine()))
    if (o != this && o->moving() && o->isActiveAndEnabled()) others.push_back(o);
  // How much of this pop-up, resting at offset, the others would cover.
  auto covered = [&](pd::Vec2 offset) {
    float area = 0;
    for (const ScorePopupMotion* o : others) {
      const pd::Vec2 d = origin_ + offset - o->restingPlace(), reach = mine + o->halfSize();
      const float w = reach.x + gap - std::fabs(d.x), h = reach.y + gap - std::fabs(d.y);
      if (w > 0 && h > 0) area += w * h;
    }
    return area;
  };
  // The first clear place in the order of kAside and kHigher, higher costing more than aside;
  // with none clear, the least covered.
  float best = INFINITY, bestCost = INFINITY;
  for (float up : kHigher)
    for (float aside : kAside) {
      const pd::Vec2 offset{aside, rise + up};
      const float c = covered(offset), cost = std::fabs(aside) + 1.5f * up;
      if (c < best - 1e-6f || (c <= best + 1e-6f && cost < bestCost)) {
        best = c;
        bestCost = cost;
        offset_ = offset;
      }
    }
}

void ScorePopupMotion::update() {
  if (!moving()) return;
  age_ += engine().time().deltaTime();
  const float e = pd::ease(pd::Ease::OutCubic, pd::clampf(age_ / duration, 0, 1));
  gameObject().setPosition(origin_ + offset_ * e);
}

}  // namespace pegdrop
