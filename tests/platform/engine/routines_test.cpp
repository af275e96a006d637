/*
 * Runs coroutine routines and delayed method calls on a component, with the engine advanced frame
 * by frame from the test. Each test gets a new engine and one host object, starts a routine or a
 * named call, lets some frames pass, and then reads what the coroutine bodies or the callback
 * wrote. The coroutines write through pointers to locals of the test, so those locals must stay
 * alive for as long as frames are run.
 */
#include <gtest/gtest.h>

#include "common/frames.h"
#include "platform/engine/engine.h"

using namespace pd;

namespace {

struct Host : Component {
  int calls = 0;
  std::vector<double> stamps;
  void onCreate() override {
    // invoke finds the callback by this string, so the name must match exactly; "Nope" is not
    // registered and ends as an error in the log.
    method("Ping", [this] { ++calls; });
  }

  Task Ramp(int* counter) {
    for (;;) {
      // Counting comes before the wait, so the count is 1 at the start and 3 after two frames.
      ++*counter;
      co_await nextFrame();
    }
  }
  Task Stamp(double s, bool real) {
    if (real)
      co_await waitRealSeconds(s);
    else
      co_await waitSeconds(s);
    stamps.push_back(real ? engine().time().realtime() : engine().time().time());
  }
  Task Inner(std::vector<int>* out) {
    out->push_back(1);
    co_await nextFrame();
    out->push_back(2);
  }
  Task Outer(std::vector<int>* out) {
    out->push_back(0);
    // Outer stays suspended while Inner waits, which gives 0, 1 in the first run and 2, 3 after
    // the next frame.
    co_await Inner(out);
    out->push_back(3);
  }
};

struct RoutineTest : ::testing::Test {
  Engine e;
  // Built from e, so e must be declared before it.
  Host& host = e.create("host").add<Host>();
};

TEST_F(RoutineTest, StoppedRoutineResumesWhereItStopped) {
  int n = 0;
  RoutineHandle r = host.startRoutine(host.Ramp(&n));
  EXPECT_EQ(n, 1) << "a routine runs to its first wait at once";
  pdtest::runFrames(e, 2);
  EXPECT_EQ(n, 3);
  host.stopRoutine(r);
  pdtest::runFrames(e, 3);
  EXPECT_EQ(n, 3);
  // Takes the old handle, not a new Ramp task, which is why the count continues from 3.
  host.startRoutine(r);
  EXPECT_EQ(n, 4) << "goes on from the wait it stopped at, not from the top";
  pdtest::runFrames(e, 1);
  EXPECT_EQ(n, 5);
}

TEST_F(RoutineTest, FinishedRoutineDoesNothingWhenStartedAgain) {
  std::vector<int> out;
  RoutineHandle r = host.startRoutine(host.Outer(&out));
  pdtest::runFrames(e, 2);
  EXPECT_EQ(out, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(r->finished());
  host.startRoutine(r);
  pdtest::runFrames(e, 2);
  EXPECT_EQ(out.size(), 4u);
}

TEST_F(RoutineTest, GameWaitsStretchWithTimeScaleRealWaitsDoNot) {
  e.time().setTimeScale(0.1f);
  host.startRoutine(host.Stamp(0.1, false));
  host.startRoutine(host.Stamp(0.1, true));
  // At scale 0.1 these 0.2 real seconds are only 0.02 game seconds, far short of the 0.1 wait.
  pdtest::runSeconds(e, 0.2, 0.01f);
  ASSERT_EQ(host.stamps.size(), 1u) << "only the real-time wait is over after 0.2 s";
  EXPECT_NEAR(host.stamps[0], 0.1, 0.011);
  // Brings the total to 1.05 real seconds, or 0.105 game seconds, just past the wait.
  pdtest::runSeconds(e, 0.85, 0.01f);
  ASSERT_EQ(host.stamps.size(), 2u) << "0.1 game seconds take 1 real second at scale 0.1";
  EXPECT_NEAR(e.time().realtime(), 1.05, 0.02);
}

TEST_F(RoutineTest, RoutinesOfAHiddenObjectStop) {
  int n = 0;
  host.startRoutine(host.Ramp(&n));
  host.gameObject().setActive(false);
  pdtest::runFrames(e, 3);
  host.gameObject().setActive(true);
  pdtest::runFrames(e, 3);
  EXPECT_EQ(n, 1);
}

TEST_F(RoutineTest, DelayedCallRunsOnceAfterItsDelayInGameTime) {
  host.invoke("Ping", 0.5f);
  EXPECT_TRUE(host.isInvoking("Ping"));
  pdtest::runSeconds(e, 0.45);
  EXPECT_EQ(host.calls, 0);
  pdtest::runSeconds(e, 0.1);
  EXPECT_EQ(host.calls, 1);
  pdtest::runSeconds(e, 1);
  EXPECT_EQ(host.calls, 1);
  EXPECT_FALSE(host.isInvoking("Ping"));
}

TEST_F(RoutineTest, DelayedCallsOfRemovedOrHiddenComponentsAreDropped) {
  Host& other = e.create("other").add<Host>();
  host.invoke("Ping", 0.1f);
  other.invoke("Ping", 0.1f);
  // Both calls are still pending here, as no frame has run since invoke. The host is not touched
  // after this; only the other object's count is read.
  e.remove(host.gameObject());
  other.gameObject().setActive(false);
  pdtest::runSeconds(e, 0.5);
  other.gameObject().setActive(true);
  pdtest::runSeconds(e, 0.5);
  EXPECT_EQ(other.calls, 0);
}

TEST_F(RoutineTest, UnknownDelayedMethodIsAnErrorLine) {
  host.invoke("Nope", 0);
  pdtest::runFrames(e, 1);
  ASSERT_FALSE(e.log().entries().empty());
  EXPECT_EQ(e.log().entries().back().level, LogLevel::Error);
}

}  // namespace
