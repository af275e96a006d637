#pragma once
// Carries a score pop-up up, easing out, to a resting place clear of the other pop-ups still on
// their way (a little aside, or a little higher), so the pop-ups of pegs hit one after another
// end up apart. It moves only the pop-up's own object, which nothing else reads.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace pegdrop {

class ScorePopupMotion : public pd::Component {
 public:
  /// World units risen by the end of the motion.
  float rise = 0.4f;
  /// The space it keeps from a neighbour, in world units.
  float gap = 0.1f;
  /// Seconds of game time the motion takes.
  float duration = 0.6f;

  void onCreate() override;
  void onStart() override;
  void update() override;
  void onDestroy() override;

  bool moving() const { return age_ < duration; }
  /// Where the motion ends, and half the size of the pop-up's text there, in world units.
  pd::Vec2 restingPlace() const { return origin_ + offset_; }
  pd::Vec2 halfSize() const;

 private:
  pd::Vec2 origin_, offset_{0, rise};
  float age_ = 0;
};

}  // namespace pegdrop
