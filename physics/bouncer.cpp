/*
 * Looks up the bumper's animator once at creation and plays its bump on request; a bumper without
 * an animator simply stays still.
 */
#include "physics/bouncer.h"

#include "core/animation_states.h"
#include "platform/anim/animator.h"
#include "platform/engine/object.h"

namespace pegdrop {

void Bouncer::onCreate() {
  anim = gameObject().get<pd::Animator>();
}

void Bouncer::PlayBounceAnimation() {
  if (anim) anim->play(anim::kBouncerScale, 0);
}

}  // namespace pegdrop
