#pragma once
// The help panel's stand-in until the tutorial slides exist: one slide and a close button that
// closes the panel as the slides will (sound 4, "PopOut", hidden 0.5 s later).
#include "platform/engine/component.h"

namespace pegdrop {

class HelpPlaceholder : public pd::Component {
 public:
  void onCreate() override;
  void ClickOnCloseTutorialButton();
};

}  // namespace pegdrop
