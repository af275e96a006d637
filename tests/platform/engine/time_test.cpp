/*
 * Checks how frame lengths turn into clock readings and fixed physics steps, and that equal seeds
 * give equal random numbers. A component counts its step callbacks while the tests vary time
 * scale, step length and frame length; the counter is reset between phases so that each is
 * measured alone.
 */
#include <gtest/gtest.h>

#include "common/frames.h"
#include "platform/engine/engine.h"

using namespace pd;

namespace {

struct StepCounter : Component {
  int steps = 0;
  void stepUpdate() override { ++steps; }
};

TEST(Time, StepsFollowScaledTimeAndAStepChangedMidRun) {
  Engine e;
  auto& c = e.create("c").add<StepCounter>();
  pdtest::runFrames(e, 100, 0.01f);
  EXPECT_EQ(c.steps, 100);
  // Slow motion: a tenth of the time with a tenth of the step keeps one step per 0.01 s of real time.
  e.time().setTimeScale(0.1f);
  e.time().setPhysicsStep(0.001f);
  c.steps = 0;
  pdtest::runFrames(e, 100, 0.01f);
  EXPECT_EQ(c.steps, 100);
  e.time().setTimeScale(1);
  e.time().setPhysicsStep(0.01f);
  c.steps = 0;
  pdtest::runSeconds(e, 0.5, 1.f / 60.f);
  // Half a second holds 50 steps of 0.01 s, but frames of 1/60 s do not divide evenly into steps,
  // so the count may be one off.
  EXPECT_NEAR(c.steps, 50, 1);
  auto traced = e.trace().linesOf("physicsstep");
  EXPECT_TRUE(traced.empty()) << "nothing is traced unless a trace is open";
}

TEST(Time, ClocksAndALongStallIsCut) {
  Engine e;
  auto& c = e.create("c").add<StepCounter>();
  e.time().setTimeScale(0.5f);
  e.frame({}, 0.1f);
  EXPECT_FLOAT_EQ(e.time().deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(e.time().realDeltaTime(), 0.1f);
  // 0.1f widened to double and halved is about 0.05000000075, which the tolerance has to admit.
  EXPECT_NEAR(e.time().time(), 0.05, 1e-9);
  EXPECT_EQ(e.time().frameCount(), 1);
  e.time().setTimeScale(1);
  e.time().setPhysicsStep(0.001f);
  c.steps = 0;
  // Uncut, 5 s at a step of 0.001 s would need 5000 steps in one frame; both the frame length and
  // the step count have a limit.
  e.frame({}, 5.f);  // a stall
  EXPECT_LE(c.steps, Time::kMaxStepsPerFrame);
  EXPECT_FLOAT_EQ(e.time().realDeltaTime(), Time::kMaxFrameDelta);
}

TEST(Time, TimeScaleAndStepChangesAreTraced) {
  Engine e;
  e.trace().captureInMemory(true);
  e.time().setTimeScale(0.1f);
  e.time().setPhysicsStep(0.001f);
  e.time().setPhysicsStep(0.001f);  // no change, no event
  e.time().setPhysicsStep(0);       // refused
  EXPECT_EQ(e.trace().linesOf("timescale").size(), 1u);
  EXPECT_EQ(e.trace().linesOf("physicsstep").size(), 1u);
  // The refused zero leaves the earlier step in force.
  EXPECT_FLOAT_EQ(e.time().physicsStep(), 0.001f);
}

TEST(Random, SameSeedSameValuesAlwaysBelowOne) {
  Random a(7), b(7);
  for (int i = 0; i < 10000; ++i) {
    float v = a.value();
    ASSERT_EQ(v, b.value());
    ASSERT_GE(v, 0.f);
    ASSERT_LT(v, 1.f);
  }
  // Equal bounds are allowed and give that bound.
  EXPECT_EQ(a.range(3, 3), 3);
}

}  // namespace
