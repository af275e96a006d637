#pragma once
// A bumper: throws the ball back harder than it came (the ball computes the bounce) and
// swells briefly when hit.
#include "platform/engine/component.h"

namespace pd {
class Animator;
}

namespace pegdrop {

class Bouncer : public pd::Component {
 public:
  /// Factor on the ball's speed for a bounce off this bumper.
  float bouncerReflectionPower = 1.5f;

  void onCreate() override;
  /// Plays the bump from its start, restarting it when it is already playing.
  void PlayBounceAnimation();

 private:
  pd::Animator* anim = nullptr;
};

}  // namespace pegdrop
