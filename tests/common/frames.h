#pragma once
// Stepping an engine in tests: whole frames of a fixed real step, never sleeping.
#include <vector>

#include "platform/engine/engine.h"

namespace pdtest {

inline constexpr float kFrame = 1.f / 60.f;

inline void runFrames(pd::Engine& e, int n, float dt = kFrame) {
  for (int i = 0; i < n; ++i) e.frame({}, dt);
}

/// Runs frames until at least s seconds of real time have passed.
inline void runSeconds(pd::Engine& e, double s, float dt = kFrame) {
  double end = e.time().realtime() + s - 1e-9;
  while (e.time().realtime() < end) e.frame({}, dt);
}

}  // namespace pdtest
