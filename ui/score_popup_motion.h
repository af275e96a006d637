#pragma once
// Carries a score pop-up up, easing out, to a resting place (a little aside, or a little
// higher) whose way stays clear of the other pop-ups still moving, so the pop-ups of pegs hit one
// after another stay apart; and keeps its size on screen while the camera zooms. It moves and
// scales only the pop-up's own object, which nothing else reads.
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
  /// How far from the board's middle its text may come to rest, either side, in world units.
  float sideLimit = INFINITY;
  /// Seconds of game time the motion takes.
  float duration = 0.6f;
  /// The main camera's half height at which the pop-up has its own size. While the camera is in
  /// closer (the slow-motion close-up) the pop-up shrinks with it, keeping its size on screen
  /// instead of swelling over the ball. 0: never rescaled.
  float viewHalfHeight = 0;

  void onCreate() override;
  void onStart() override;
  void update() override;
  void onDestroy() override;

  /// Placed (started) and not yet at rest.
  bool moving() const { return placed_ && age_ < duration; }
  /// Placed, and moving or its digits still up: a later pop-up keeps clear of it.
  bool showing() const;
  /// Where the pop-up will be so many seconds of game time from now, and half the size of its
  /// text, in world units.
  pd::Vec2 placeAfter(float seconds) const;
  pd::Vec2 halfSize() const;

 private:
  void FollowZoom();

  pd::Vec2 origin_, offset_{0, rise}, ownScale_{1, 1};
  float age_ = 0;
  bool placed_ = false;
};

}  // namespace pegdrop
