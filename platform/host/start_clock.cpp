/*
 * Keeps one start instant in a function-local static, set by whichever function is called first,
 * and measures elapsed time from it.
 */
#include "platform/host/start_clock.h"

#include <chrono>

namespace pd {

namespace {
std::chrono::steady_clock::time_point started() {
  static const auto t = std::chrono::steady_clock::now();
  return t;
}
}  // namespace

void markStart() {
  started();
}

double msSinceStart() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started()).count();
}

}  // namespace pd
