#include "platform/anim/animation_pass.h"

#include "platform/anim/animator.h"
#include "platform/particles/particle_system.h"
#include "platform/render/registry.h"

namespace pd {

void AnimationPass::afterUpdate() {
  const float dt = engine_.time().deltaTime(), realDt = engine_.time().realDeltaTime();
  // Copies: events and stop actions may add or remove components.
  auto animators = componentList<Animator>(engine_);
  for (Animator* a : animators) {
    if (!a->aliveToken() || !*a->aliveToken()) continue;
    if (a->isActiveAndEnabled()) a->advance(a->unscaledTime ? realDt : dt);
  }
  auto systems = componentList<ParticleSystem>(engine_);
  for (ParticleSystem* p : systems)
    if (p->isActiveAndEnabled()) p->simulate(dt);
}

}  // namespace pd
