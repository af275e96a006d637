#pragma once
// The haptics service: light, medium and heavy impact pulses. Each pulse is traced
// (event "haptic", field "strength") and, in a windowed run with a game controller
// connected, felt as a rumble of matching strength and length. Reach it with
// engine.service<pd::Haptics>(). Whether the player wants vibration is the caller's check.
#include <memory>

namespace pd {

class Log;
class Trace;

enum class ImpactStrength { Light, Medium, Heavy };
/// "light", "medium", "heavy".
const char* impactStrengthName(ImpactStrength s);

/// A rumble of one strength: motor intensities in [0, 1] and a length.
struct Rumble {
  float lowFrequency = 0, highFrequency = 0;
  int milliseconds = 0;
};
/// The rumble that stands for each pulse strength.
Rumble rumbleFor(ImpactStrength s);

/// Something that can rumble (a game controller); absent headless.
class RumbleDevice {
 public:
  virtual ~RumbleDevice() = default;
  /// Plays the rumble now; false when no device is there to play it.
  virtual bool play(const Rumble& r) = 0;
};

/// The first connected game controller, found again after it is unplugged and replaced.
/// Null (with a warning) when the controller subsystem cannot start.
std::unique_ptr<RumbleDevice> makeControllerRumble(Log& log);

class Haptics {
 public:
  explicit Haptics(Trace& trace, std::unique_ptr<RumbleDevice> device = nullptr)
      : trace_(trace), device_(std::move(device)) {}
  /// One impact pulse of this strength.
  void impact(ImpactStrength s);
  void light() { impact(ImpactStrength::Light); }
  void medium() { impact(ImpactStrength::Medium); }
  void heavy() { impact(ImpactStrength::Heavy); }
  /// Pulses issued since start.
  int pulses() const { return pulses_; }

 private:
  Trace& trace_;
  std::unique_ptr<RumbleDevice> device_;
  int pulses_ = 0;
};

}  // namespace pd
