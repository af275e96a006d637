/*
 * Turns a frame phase into a fixed text name through a switch without a default, so a compiler's
 * unhandled-enumerator warning can point out a phase added without one.
 */
#include "platform/engine/frame_order.h"

namespace pd {

const char* framePhaseName(FramePhase p) {
  switch (p) {
    case FramePhase::Input:
      return "input";
    case FramePhase::Starts:
      return "starts";
    case FramePhase::PhysicsSteps:
      return "physics";
    case FramePhase::StartsAfterSteps:
      return "starts-after-steps";
    case FramePhase::Updates:
      return "updates";
    case FramePhase::DelayedCalls:
      return "delayed-calls";
    case FramePhase::AfterUpdate:
      return "after-update";
    case FramePhase::LateUpdates:
      return "late-updates";
    case FramePhase::Drawing:
      return "drawing";
    case FramePhase::EndOfFrame:
      return "end-of-frame";
    case FramePhase::Removals:
      return "removals";
    case FramePhase::SceneLoad:
      return "scene-load";
    case FramePhase::Preferences:
      return "preferences";
  }
  // Reached only by a value that matches no enumerator, such as one cast from an integer.
  return "?";
}

}  // namespace pd
