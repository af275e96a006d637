#pragma once
// The engine's clocks. Game time is scaled by the time scale; real time is not.
// Headless, real time advances by exactly the fixed frame step, so nothing depends on the wall clock.
#include <cstdint>

namespace pd {

class Engine;

class Time {
 public:
  static constexpr float kDefaultPhysicsStep = 0.01f;
  /// Shortest frame step a run or a script may ask for: below it a wait of one second takes
  /// more frames than a run can spend, and a step of 0 never ends a wait.
  static constexpr float kMinFrameDelta = 1e-4f;
  /// Longest real frame the engine simulates; a longer stall is cut to this.
  static constexpr float kMaxFrameDelta = 0.25f;
  /// Most physics steps in one frame; the rest of a long stall is dropped.
  static constexpr int kMaxStepsPerFrame = 64;

  /// Game seconds since start (scaled).
  double time() const { return time_; }
  /// Game seconds of this frame (scaled); the physics step while a step runs.
  float deltaTime() const { return inStep_ ? physicsStep_ : deltaTime_; }
  /// Real seconds of this frame.
  float realDeltaTime() const { return realDeltaTime_; }
  /// Real seconds since start.
  double realtime() const { return realtime_; }
  float timeScale() const { return timeScale_; }
  /// Seconds of game time per physics step.
  float physicsStep() const { return physicsStep_; }
  /// How far game time has run past the latest physics step, as a share of a step (0 to 1):
  /// drawing shows moving bodies that far between their last two steps.
  float stepFraction() const;
  int targetFrameRate() const { return targetFrameRate_; }
  /// Frames begun since start; the first frame is 1.
  int64_t frameCount() const { return frameCount_; }
  bool inPhysicsStep() const { return inStep_; }

  void setTimeScale(float s);
  void setPhysicsStep(float s);
  void setTargetFrameRate(int fps);

 private:
  friend class Engine;
  explicit Time(Engine& e) : engine_(e) {}
  Engine& engine_;
  double time_ = 0, realtime_ = 0, stepAccumulator_ = 0;
  float deltaTime_ = 0, realDeltaTime_ = 0;
  float timeScale_ = 1, physicsStep_ = kDefaultPhysicsStep;
  int targetFrameRate_ = 60;
  int64_t frameCount_ = 0;
  bool inStep_ = false;
};

}  // namespace pd
