/*
 * Sends pulses of three strengths to a fake rumble device and compares the trace with what the
 * device was asked to play.
 */
#include <gtest/gtest.h>

#include "common/trace_events.h"
#include "platform/engine/engine.h"
#include "platform/haptics/haptics.h"

using namespace pd;

namespace {

struct FakePad : RumbleDevice {
  // The device is handed over by unique_ptr, so the record lives outside it and must outlive it.
  std::vector<Rumble>* played;
  explicit FakePad(std::vector<Rumble>* p) : played(p) {}
  bool play(const Rumble& r) override {
    played->push_back(r);
    return true;
  }
};

TEST(Haptics, EveryPulseIsTracedAndRumblesHarderAndLongerWithItsStrength) {
  Engine e;
  e.trace().captureInMemory(true);
  std::vector<Rumble> played;
  Haptics h(e.trace(), std::make_unique<FakePad>(&played));
  h.light();
  h.medium();
  h.heavy();
  auto lines = e.trace().linesOf("haptic");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(pdtest::holds(pdtest::parseTrace(lines)[2], {{"strength", "heavy"}})) << lines[2];
  ASSERT_EQ(played.size(), 3u);
  // Starts at 1 to compare each pulse with the weaker one before it.
  for (size_t i = 1; i < played.size(); ++i) {
    EXPECT_GT(played[i].lowFrequency, played[i - 1].lowFrequency);
    EXPECT_GT(played[i].milliseconds, played[i - 1].milliseconds);
  }
  Haptics headless(e.trace());
  headless.medium();
  EXPECT_EQ(e.trace().linesOf("haptic").size(), 4u) << "traced without a device too";
}

}  // namespace
