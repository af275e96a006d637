#pragma once
// The per-frame pass that advances animators and particle systems, after the updates.
#include "platform/engine/engine.h"
#include "platform/engine/system.h"

namespace pd {

class AnimationPass : public System {
 public:
  explicit AnimationPass(Engine& e) : engine_(e) {}
  void afterUpdate() override;

 private:
  Engine& engine_;
};

}  // namespace pd
