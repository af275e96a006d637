#pragma once
// The per-frame pass after the updates: animators advance, then the passes that follow them
// (particle systems, registered from above), in the order they joined. One system for both,
// so particles always see this frame's animated poses.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/system.h"

namespace pd {

class AnimationPass : public System {
 public:
  /// Advances everything of one kind by the frame's game time dt (and real time realDt).
  using Follower = void (*)(Engine& engine, float dt, float realDt);

  explicit AnimationPass(Engine& e) : engine_(e) {}
  /// Runs f after the animators in every pass from now on; a second call with f does nothing.
  void follow(Follower f);
  void afterUpdate() override;

 private:
  Engine& engine_;
  std::vector<Follower> followers_;
};

}  // namespace pd
