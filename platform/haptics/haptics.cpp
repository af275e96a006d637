#include "platform/haptics/haptics.h"

#include "platform/engine/trace.h"

namespace pd {

const char* impactStrengthName(ImpactStrength s) {
  switch (s) {
    case ImpactStrength::Light:
      return "light";
    case ImpactStrength::Medium:
      return "medium";
    case ImpactStrength::Heavy:
      return "heavy";
  }
  return "?";
}

Rumble rumbleFor(ImpactStrength s) {
  // Short and soft for a light tap, long and full for a heavy one; the high-frequency motor
  // carries the crispness, the low one the weight.
  switch (s) {
    case ImpactStrength::Light:
      return {0.15f, 0.35f, 40};
    case ImpactStrength::Medium:
      return {0.4f, 0.6f, 80};
    case ImpactStrength::Heavy:
      return {0.85f, 1.0f, 140};
  }
  return {};
}

void Haptics::impact(ImpactStrength s) {
  ++pulses_;
  trace_.event("haptic", {{"strength", impactStrengthName(s)}});
  if (device_) device_->play(rumbleFor(s));
}

}  // namespace pd
