#pragma once
// Carries a score pop-up up, easing out, to a resting place (a little aside, or a little
// higher) whose way stays clear of the other pop-ups still moving, so the pop-ups of pegs hit one
// after another stay apart. It moves only the pop-up's own object, which nothing else reads.
#include <cmath>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace pegdrop {

class ScorePopupMotion : public pd::Component {
 public:
  /// World units risen by the end of the motion.
  float rise = 0.4f;
  /// The space it keeps from a neighbour, in world units.
  float gap = 0.1f;
  /// The highest the top of its text may come to rest, in world units (the scene keeps it off
  /// the interface).
  float ceiling = INFINITY;
  /// Seconds of game time the motion takes.
  float duration = 0.6f;

  void onCreate() override;
  void onStart() override;
  void update() override;
  void onDestroy() override;

  /// Placed (started) and not yet at rest.
  bool moving() const { return placed_ && age_ < duration; }
  /// Where the pop-up will be so many seconds of game time from now, and half the size of its
  /// text, in world units.
  pd::Vec2 placeAfter(float seconds) const;
  pd::Vec2 halfSize() const;

 private:
  pd::Vec2 origin_, offset_{0, rise};
  float age_ = 0;
  bool placed_ = false;
};

}  // namespace pegdrop
