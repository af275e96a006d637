/*
 * Checks the camera's close-up: TriggerZoom slows the game, carries the camera to a ball, holds
 * there, then zooms out and puts time, position and size back. The fixture places a camera with
 * its controller and starts play; each test triggers the close-up and steps frames. Since the
 * close-up slows game time itself, its length is measured on the real-time clock.
 */
#include <gtest/gtest.h>

#include "common/board.h"
#include "common/trace_events.h"
#include "physics/camera_controller.h"
#include "platform/render/camera.h"

using namespace pegdrop;
using pd::Vec2;

namespace {

struct CameraTest : ::testing::Test {
  pdtest::Board b;
  pd::GameObject* cam = nullptr;
  CameraController* zoom = nullptr;

  void SetUp() override {
    cam = &b.e.create("Main Camera");
    cam->setPosition({0, 0.2f});
    cam->add<pd::Camera>().orthographicSize = 5;
    zoom = &cam->add<CameraController>();
    b.startPlay();
  }
  // The ball is a bare object with the tag and no body, so it stays exactly where a test puts it.
  pd::GameObject& ball(Vec2 p) {
    pd::GameObject& o = b.e.create("Ball");
    o.setTag("Ball");
    o.setPosition(p);
    return o;
  }
  float size() const { return cam->get<pd::Camera>()->orthographicSize; }
  pd::Time& time() { return b.e.time(); }
  /// The trace's values of event, in order.
  std::vector<std::string> values(const std::string& event) {
    std::vector<std::string> out;
    for (const pdtest::TraceEvent& e : pdtest::parseTrace(b.e.trace().linesOf(event))) out.push_back(e["value"].dump());
    return out;
  }
};

// Without a ball the trigger must leave time alone, or the game would run slow with no close-up to
// end it.
TEST_F(CameraTest, NoBallNoCloseUp) {
  zoom->TriggerZoom();
  EXPECT_EQ(b.e.log().count("There's no ball in scene"), 1);
  EXPECT_FALSE(zoom->zooming());
  EXPECT_EQ(time().timeScale(), 1.f);
}

TEST_F(CameraTest, SlowsZoomsInHoldsZoomsOutAndRestoresExactly) {
  pd::GameObject& target = ball({1, 1.5f});
  time().setPhysicsStep(0.02f);  // whatever the step was, the close-up ends at its base
  const double game0 = time().time(), real0 = time().realtime();
  zoom->TriggerZoom();
  EXPECT_FLOAT_EQ(time().timeScale(), 0.1f);
  // The slow step does not come from the step in force: a tenth of 0.02 would be 0.002.
  EXPECT_FLOAT_EQ(time().physicsStep(), 0.001f);

  pdtest::runSeconds(b.e, 0.7);
  EXPECT_FLOAT_EQ(size(), 2.f);
  const Vec2 held = cam->position();
  EXPECT_LT(pd::distance(held, target.position()), 0.1f) << "it has come to the ball";
  // The ball moves after the zoom-in has ended, so a camera still following it would be well away
  // from the held position 1.9 s later.
  target.setPosition({-2, -2});
  pdtest::runSeconds(b.e, 1.9);
  EXPECT_EQ(cam->position(), held) << "the hold does not follow the ball";
  EXPECT_TRUE(zoom->zooming());

  while (zoom->zooming() && time().realtime() - real0 < 5) pdtest::runFrames(b.e, 1);
  EXPECT_NEAR(time().realtime() - real0, 3.33, 0.05);
  EXPECT_NEAR(time().time() - game0, 0.333, 0.01) << "a tenth of the real time passed in the game";
  // Position and size are compared exactly, so repeated close-ups cannot add up to a drift.
  EXPECT_EQ(cam->position(), (Vec2{0, 0.2f}));
  EXPECT_EQ(size(), 5.f);
  EXPECT_EQ(values("timescale"), (std::vector<std::string>{"0.1", "1"}));
  EXPECT_EQ(time().physicsStep(), CameraController::kBasePhysicsStep);
}

TEST_F(CameraTest, FollowsTheFirstBallAndIgnoresASecondTriggerUntilItEnds) {
  pd::GameObject& first = ball({-1.5f, 0});
  ball({1.5f, 0});
  zoom->TriggerZoom();
  EXPECT_EQ(zoom->followed(), &first);
  // Three real seconds fall in the zoom-out: the hold was still on at 2.6 s and the whole ends
  // near 3.33 s.
  pdtest::runSeconds(b.e, 3);
  zoom->TriggerZoom();  // while zooming out
  EXPECT_EQ(values("timescale").size(), 1u);
  // This makes 3.5 s in all, just past one close-up. Had the second trigger started over, the zoom
  // would still be running.
  pdtest::runSeconds(b.e, 0.5);
  ASSERT_FALSE(zoom->zooming());
  zoom->TriggerZoom();
  EXPECT_TRUE(zoom->zooming()) << "a new close-up once the last has ended";
}

// A ball that leaves during the zoom-in is still aimed at where it was; once it is gone the
// hold ends, rather than show an empty board in slow motion.
TEST_F(CameraTest, AFollowedBallThatLeavesIsAimedAtWhereItWasAndEndsTheHold) {
  pd::GameObject& target = ball({2, -1});
  zoom->TriggerZoom();
  pdtest::runFrames(b.e, 5);
  b.e.remove(target);
  const double real0 = time().realtime();
  pdtest::runSeconds(b.e, 0.55);
  EXPECT_LT(pd::distance(cam->position(), Vec2{2, -1}), 0.2f);
  while (zoom->zooming() && time().realtime() - real0 < 5) pdtest::runFrames(b.e, 1);
  // With the five frames before the removal this makes about 1.33 s, two seconds less than a
  // close-up with its hold.
  EXPECT_NEAR(time().realtime() - real0, 1.25, 0.1) << "zoom in and out, no hold";
  EXPECT_EQ(time().timeScale(), 1.f);
}

TEST_F(CameraTest, RemovingTheCameraMidZoomGivesBackNormalTime) {
  ball({0, 0});
  zoom->TriggerZoom();
  pdtest::runFrames(b.e, 10);
  b.e.remove(*cam);
  pdtest::runFrames(b.e, 1);
  EXPECT_EQ(time().timeScale(), 1.f);
  EXPECT_EQ(time().physicsStep(), CameraController::kBasePhysicsStep);
  // The static pointer must be cleared with the camera, or later users of it would reach a removed
  // object.
  EXPECT_EQ(CameraController::instance, nullptr);
}

TEST_F(CameraTest, DevelopmentKeyOnlyInTheEditor) {
  ball({0, 0});
  using K = pd::InputEvent::Kind;
  // A ball is present, so only the editor setting can make the difference between the two presses.
  b.e.frame({{K::Key, 0, {}, "C"}}, pdtest::kFrame);
  EXPECT_FALSE(zoom->zooming());
  b.e.input().setEditor(true);
  b.e.frame({{K::Key, 0, {}, "C"}}, pdtest::kFrame);
  EXPECT_TRUE(zoom->zooming());
}

}  // namespace
