#include "ui/score_popup_motion.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/particles/particle_system.h"
#include "platform/render/camera.h"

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
// Resting places tried around the plain rise: aside by up to 0.8, higher by up to 0.6 or lower
// by up to 0.8 (under the ceiling there is no room above), so a pop-up stays by its peg.
constexpr float kAside[] = {0, 0.2f, -0.2f, 0.4f, -0.4f, 0.6f, -0.6f, 0.8f, -0.8f};
constexpr float kHigher[] = {0, 0.2f, -0.2f, 0.4f, -0.4f, 0.6f, -0.6f, -0.8f};
// Moments of the motion, as shares of it, at which the way should be clear; the later, the more
// it matters, and most of all at rest, where the pop-up is read.
constexpr float kMoments[] = {0.15f, 0.25f, 0.35f, 0.5f, 0.7f, 1};
constexpr float kRestWeight = 4;

float progress(float share) {
  return pd::ease(pd::Ease::OutCubic, pd::clampf(share, 0, 1));
}
}  // namespace

bool ScorePopupMotion::showing() const {
  if (moving()) return true;
  const auto* ps = gameObject().get<pd::ParticleSystem>();
  return placed_ && ps && ps->particleCount() > 0;
}

pd::Vec2 ScorePopupMotion::placeAfter(float seconds) const {
  return origin_ + offset_ * progress((age_ + seconds) / duration);
}

void ScorePopupMotion::FollowZoom() {
  const pd::Camera* cam = viewHalfHeight > 0 ? pd::Camera::main(engine()) : nullptr;
  if (!cam) return;
  const float k = std::clamp(cam->orthographicSize / viewHalfHeight, 0.f, 1.f);
  gameObject().setLocalScale(ownScale_ * k);
}

void ScorePopupMotion::onStart() {
  ownScale_ = gameObject().localScale();
  FollowZoom();
  origin_ = gameObject().position();
  offset_ = {0, rise};
  const pd::Vec2 mine = halfSize();
  // With their sizes, measured once: the search below asks for them hundreds of times.
  std::vector<std::pair<const ScorePopupMotion*, pd::Vec2>> others;
  for (const ScorePopupMotion* o : pd::componentList<ScorePopupMotion>(engine()))
    // Resting ones too: pop-ups of one spot (a prize basket) come one after another.
    if (o != this && o->showing() && o->isActiveAndEnabled()) others.emplace_back(o, o->halfSize());
  // How much of this pop-up the others would cover on its way to offset, at a few moments.
  auto covered = [&](pd::Vec2 offset) {
    float area = 0;
    for (float share : kMoments) {
      const float later = share * duration, weight = share < 1 ? share : kRestWeight;
      const pd::Vec2 here = origin_ + offset * progress(share);
      for (const auto& [o, half] : others) {
        const pd::Vec2 d = here - o->placeAfter(later), reach = mine + half;
        const float w = reach.x + gap - std::fabs(d.x), h = reach.y + gap - std::fabs(d.y);
        if (w > 0 && h > 0) area += weight * w * h;
      }
    }
    return area;
  };
  // The nearest clear place, a step up or down costing a little more than one aside; with none
  // clear, the least covered.
  float best = INFINITY, bestCost = INFINITY;
  for (float up : kHigher)
    for (float aside : kAside) {
      // Never resting above the ceiling (a pop-up near it rises less, or sinks) nor past a side.
      const float side = std::max(sideLimit - mine.x, 0.f);
      const pd::Vec2 offset{std::clamp(origin_.x + aside, -side, side) - origin_.x,
                            std::min(rise + up, ceiling - mine.y - origin_.y)};
      const float c = covered(offset), cost = std::fabs(aside) + 1.2f * std::fabs(up);
      if (c < best - 1e-6f || (c <= best + 1e-6f && cost < bestCost)) {
        best = c;
        bestCost = cost;
        offset_ = offset;
      }
    }
  placed_ = true;
}

void ScorePopupMotion::update() {
  FollowZoom();
  if (!moving()) return;
  age_ += engine().time().deltaTime();
  gameObject().setPosition(origin_ + offset_ * progress(age_ / duration));
}

}  // namespace pegdrop
