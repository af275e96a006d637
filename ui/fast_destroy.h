#pragma once
// Removes its object a few whole seconds of game time after the object starts.
#include "platform/engine/component.h"

namespace pegdrop {

class FastDestroy : public pd::Component {
 public:
  static constexpr int kMinSeconds = 6;
  static constexpr int kMaxSeconds = 14;  // inclusive

  void onCreate() override;
  void onStart() override;
  void DestroySelf();
};

}  // namespace pegdrop
