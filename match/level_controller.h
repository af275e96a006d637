#pragma once
// Marks the root of a level layout; the most recently created one is the match's level.
#include "platform/engine/component.h"

namespace pegdrop {

class LevelController : public pd::Component {
 public:
  static inline LevelController* instance = nullptr;
  void onCreate() override { instance = this; }
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace pegdrop
