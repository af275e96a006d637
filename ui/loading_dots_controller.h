#pragma once
// The dots of a loading indicator, pulsing one after another while it is shown.
#include <vector>

#include "platform/engine/component.h"

namespace pd {
class Animator;
}

namespace pegdrop {

class LoadingDotsController : public pd::Component {
 public:
  static constexpr const char* kPulse = "Pulse";
  static constexpr float kPulseSeconds = 0.9f;

  /// Supplied by the scene; each gets the looping "Pulse" state.
  std::vector<pd::Animator*> dots;

  void onCreate() override;
  void onEnable() override;
};

}  // namespace pegdrop
