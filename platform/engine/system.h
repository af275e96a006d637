#pragma once
// Engine subsystems (physics, drawing, audio, outside services) plug into the frame here.
// Each hook runs at its fixed place in the frame order (see frame_order.h).
#include <vector>

#include "platform/engine/input.h"

namespace pd {

class GameObject;

class System {
 public:
  virtual ~System() = default;
  /// First of all: events from outside that waited for this frame (an inbox folder) are
  /// added to the frame's input, so they pass the input journal like every other event.
  virtual void pollInput(std::vector<InputEvent>& /*out*/) {}
  /// After input: deliver outside answers and events on the game thread.
  virtual void beginFrame() {}
  /// Inside each physics step, after the components' step updates.
  virtual void physicsStep(float /*dt*/) {}
  /// After updates, delayed calls and resumed waits: animation and other per-frame state.
  virtual void afterUpdate() {}
  /// Draws the frame (after late updates).
  virtual void draw() {}
  /// After end-of-frame waits and before removals.
  virtual void endFrame() {}
  /// An object became active or inactive in the hierarchy.
  virtual void onActiveChanged(GameObject&, bool /*active*/) {}
  /// An object is about to be freed (end of frame).
  virtual void onRemoved(GameObject&) {}
};

}  // namespace pd
