#pragma once
// The order of one frame. Engine::frame runs these phases, always in this order:
//
//   1. Input          every outside event of the frame passes one point: the host's (window
//                     or script), what the game queued (a bot), what systems let in (pollInput:
//                     an inbox). The journal observer sees them all; then commands (aim,
//                     platform, push, click) run, Input::beginFrame applies pointer and keys,
//                     and systems' beginFrame runs (answers of outside services reach the game
//                     here, on the game thread).
//   2. Starts         onStart of components that became active since the last frame.
//   3. Physics steps  as many fixed steps as the scaled-time accumulator holds (at most
//                     Time::kMaxStepsPerFrame); each step: stepUpdate of components, then the
//                     systems' physicsStep (world step, then contact and trigger reports).
//   4. Starts         again, for components made during the steps.
//   5. Updates        update of components, in the order they were made.
//   6. Delayed calls  due delayed calls, then routines whose waits are over.
//   7. After update   systems' afterUpdate (animation states and their events, particles).
//   8. Late updates   lateUpdate of components.
//   9. Drawing        systems' draw.
//  10. End of frame   routines waiting for the end of the frame; systems' endFrame.
//  11. Removals       objects whose removal was requested are disabled, destroyed and freed.
//  12. Scene load     a requested scene load replaces the scene (persistent objects stay).
//  13. Preferences    the trace is flushed, then changes made in this frame are written to disk.
//
// Within a phase, components run in creation order; components added during a phase
// take part from the next pass.

namespace pd {

enum class FramePhase {
  Input,
  Starts,
  PhysicsSteps,
  StartsAfterSteps,
  Updates,
  DelayedCalls,
  AfterUpdate,
  LateUpdates,
  Drawing,
  EndOfFrame,
  Removals,
  SceneLoad,
  Preferences,
};

const char* framePhaseName(FramePhase p);

}  // namespace pd
