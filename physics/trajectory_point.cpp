/*
 * Shows or hides each preview dot per frame by reading the dot before it, so one hidden dot hides
 * those linked after it.
 */
#include "physics/trajectory_point.h"

#include "platform/engine/object.h"
#include "platform/render/sprite.h"

namespace pegdrop {

void TrajectoryPoint::onCreate() {
  isInContactWithObstacles = false;
  sr = gameObject().get<pd::SpriteRenderer>();
}

void TrajectoryPoint::update() {
  if (!sr) return;
  // The first dot has no predecessor to wait for.
  const bool previousDrawn = !previousPoint || (previousPoint->sr && previousPoint->sr->enabled());
  sr->setEnabled(!isInContactWithObstacles && previousDrawn);
}

void TrajectoryPoint::UpdatePointData(int pID, TrajectoryPoint* tjp) {
  previousPoint = tjp;
  pointId = pID;
}

}  // namespace pegdrop
