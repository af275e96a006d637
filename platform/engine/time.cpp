/*
 * Changes the engine's clock settings and traces a new time scale or physics step only when the
 * value differs from the current one.
 */
#include "platform/engine/time.h"

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/engine/math.h"

namespace pd {

void Time::setTimeScale(float s) {
  if (s < 0) s = 0;
  if (s == timeScale_) return;
  timeScale_ = s;
  engine_.trace().event("timescale", {{"value", s}});
}

void Time::setPhysicsStep(float s) {
  // Written this way round to refuse NaN too; stepFraction divides by the step.
  if (!(s > 0)) {
    engine_.log().warning(fmt::format("physics step {} ignored: it must be above 0", s));
    return;
  }
  if (s == physicsStep_) return;
  physicsStep_ = s;
  engine_.trace().event("physicsstep", {{"value", s}});
}

float Time::stepFraction() const {
  return clampf(float(stepAccumulator_ / physicsStep_), 0, 1);
}

void Time::setTargetFrameRate(int fps) {
  targetFrameRate_ = fps;
}

}  // namespace pd
