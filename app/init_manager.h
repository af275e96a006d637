#pragma once
// The controller of the boot scene: announces itself and moves on to the menu.
#include "platform/engine/component.h"

namespace pegdrop {

class InitManager : public pd::Component {
 public:
  static constexpr float kMenuDelay = 0.02f;
  void onCreate() override;
  void onStart() override;

 private:
  pd::Task BootCo();
};

}  // namespace pegdrop
