#pragma once
// One dot of the aiming preview. It watches its own overlaps and is drawn only while it
// overlaps nothing and the dot before it is drawn, so the line ends at the first obstacle.
#include "platform/engine/component.h"

namespace pd {
class SpriteRenderer;
}

namespace pegdrop {

class TrajectoryPoint : public pd::Component {
 public:
  int pointId = 0;
  TrajectoryPoint* previousPoint = nullptr;
  bool isInContactWithObstacles = false;

  void onCreate() override;
  void update() override;
  void onTriggerEnter(pd::GameObject&) override { isInContactWithObstacles = true; }
  void onTriggerStay(pd::GameObject&) override { isInContactWithObstacles = true; }
  void onTriggerExit(pd::GameObject&) override { isInContactWithObstacles = false; }

  void UpdatePointData(int pID, TrajectoryPoint* tjp);
  /// The dot's renderer; enabled while the dot is drawn.
  pd::SpriteRenderer* renderer() const { return sr; }

 private:
  pd::SpriteRenderer* sr = nullptr;
};

}  // namespace pegdrop
