#include "physics/bouncer.h"

#include "platform/anim/animator.h"
#include "platform/engine/object.h"

namespace pegdrop {

void Bouncer::onCreate() {
  anim = gameObject().get<pd::Animator>();
}

void Bouncer::PlayBounceAnimation() {
  if (anim) anim->play("BouncerScaleAnim", 0);
}

}  // namespace pegdrop
