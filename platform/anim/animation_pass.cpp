/*
 * Advances a snapshot of the enabled animators by game or real time, as each one asks, then hands
 * both times to the followers.
 */
#include "platform/anim/animation_pass.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/engine/registry.h"

namespace pd {

void AnimationPass::follow(Follower f) {
  if (std::find(followers_.begin(), followers_.end(), f) == followers_.end()) followers_.push_back(f);
}

void AnimationPass::afterUpdate() {
  const float dt = engine_.time().deltaTime(), realDt = engine_.time().realDeltaTime();
  // Copies: events and stop actions may add or remove components.
  auto animators = componentList<Animator>(engine_);
  for (Animator* a : animators) {
    if (!a->aliveToken() || !*a->aliveToken()) continue;
    if (a->isActiveAndEnabled()) a->advance(a->unscaledTime ? realDt : dt);
  }
  // Walked by index because a follower may call follow(), and growing the vector would invalidate
  // iterators.
  for (size_t i = 0; i < followers_.size(); ++i) followers_[i](engine_, dt, realDt);
}

}  // namespace pd
