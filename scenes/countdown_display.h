#pragma once
// The count shown on the countdown panel: 3, 2, 1, then "Go!", over the panel's life.
#include "platform/engine/component.h"

namespace pd {
class Text;
}

namespace pegdrop {

class CountdownDisplay : public pd::Component {
 public:
  pd::Text* label = nullptr;
  /// Seconds from showing the panel to the start of play.
  float span = 2.75f;

  void onEnable() override;
  void update() override;

 private:
  double shownAt_ = 0;
};

}  // namespace pegdrop
