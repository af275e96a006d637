/*
 * Builds the five shared animations as keyframe tracks for scale and alpha, and hands them out as
 * a read-only view. The table is built on the first request and kept from then on.
 */
#include "core/animation_states.h"

#include <vector>

namespace pegdrop::anim {

namespace {

std::vector<pd::AnimationState> makeShared() {
  using pd::Ease;
  std::vector<pd::AnimationState> v;
  {
    pd::AnimationState s{.name = kPopIn};
    // Scale overshoots to 1.08 at 0.2 and settles to 1 at 0.3, while alpha is already full at
    // 0.15.
    s.scale.keys = {{0, 0}, {0.2f, 1.08f, Ease::OutCubic}, {0.3f, 1, Ease::InOutQuad}};
    s.alpha.keys = {{0, 0}, {0.15f, 1, Ease::OutQuad}};
    v.push_back(s);
  }
  {
    pd::AnimationState s{.name = kPopOut};
    s.scale.keys = {{0, 1}, {0.07f, 1.05f, Ease::OutQuad}, {0.25f, 0, Ease::InBack}};
    s.alpha.keys = {{0, 1}, {0.25f, 0, Ease::InQuad}};
    v.push_back(s);
  }
  {
    pd::AnimationState s{.name = kIntroDisplay};
    s.scale.keys = {{0, 0}, {0.17f, 1.15f, Ease::OutCubic}, {0.25f, 1, Ease::InOutQuad}};
    s.alpha.keys = {{0, 0}, {0.1f, 1, Ease::OutQuad}};
    v.push_back(s);
  }
  {
    pd::AnimationState s{.name = kBouncerScale};
    // Starts and ends at 1, so the swell leaves the size as it was.
    s.scale.keys = {{0, 1}, {0.07f, 1.25f, Ease::OutQuad}, {0.2f, 1, Ease::InOutQuad}};
    v.push_back(s);
  }
  {
    pd::AnimationState s{.name = kPresentScore};
    s.scale.keys = {{0, 1}, {0.25f, 1.3f, Ease::OutCubic}, {0.6f, 1, Ease::OutBack}};
    v.push_back(s);
  }
  return v;
}

}  // namespace

std::span<const pd::AnimationState> sharedStates() {
  // The returned span points into this vector, so it must be static and stay unchanged.
  static const std::vector<pd::AnimationState> all = makeShared();
  return all;
}

}  // namespace pegdrop::anim
