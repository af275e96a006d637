#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/frames.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shapes.h"
#include "platform/presentation/draw_pose.h"

namespace {

struct Glide : ::testing::Test {
  pd::Engine e;
  pd::PhysicsWorld* world = nullptr;
  pd::GameObject* ball = nullptr;
  pd::GameObject* halo = nullptr;

  void SetUp() override {
    world = &pd::installPhysics(e);
    world->setGravity({0, 0});
    ball = &e.create("ball");
    auto& rb = ball->add<pd::RigidBody>();
    ball->add<pd::CircleShape>(0.1f);
    rb.setVelocity({6, 0});
    rb.setAngularVelocity(90);
    halo = &e.create("halo", ball);
    halo->setLocalPosition({0, 0.5f});
  }
  pd::DrawPose drawn(const pd::GameObject& o) {
    return pd::drawPose(o, world->stepCount(), e.time().stepFraction());
  }
};

// At 60 and at 144 frames a second, with 0.01 s steps (one or two a frame at 60, none in some
// frames at 144), the ball is drawn the same distance further every frame.
TEST_F(Glide, DrawnPosesAdvanceEvenlyWhileTheBodyJumpsByWholeSteps) {
  for (float dt : {1.f / 60, 1.f / 144}) {
    SCOPED_TRACE(dt);
    pdtest::runFrames(e, 3, dt);
    std::vector<float> drawnX, ownX;
    for (int i = 0; i < 24; ++i) {
      pdtest::runFrames(e, 1, dt);
      drawnX.push_back(drawn(*ball).position.x);
      ownX.push_back(ball->position().x);
    }
    float ownLeast = INFINITY, ownMost = 0;
    for (size_t i = 1; i < drawnX.size(); ++i) {
      EXPECT_NEAR(drawnX[i] - drawnX[i - 1], 6 * dt, 1e-3f) << "frame " << i;
      ownLeast = std::min(ownLeast, ownX[i] - ownX[i - 1]);
      ownMost = std::max(ownMost, ownX[i] - ownX[i - 1]);
    }
    EXPECT_GT(ownMost - ownLeast, 0.05f) << "the body itself moves by whole steps";
  }
}

TEST_F(Glide, ChildrenFollowTheDrawnPoseAndTheGameSeesOnlyItsOwn) {
  pdtest::runFrames(e, 5, 1.f / 144);
  const pd::Vec2 own = ball->position();
  const pd::DrawPose b = drawn(*ball), h = drawn(*halo);
  EXPECT_NE(b.position, own) << "drawn between two steps";
  EXPECT_EQ(ball->position(), own) << "drawing moves nothing";
  // The halo keeps its place on the ball: half a unit from its centre, turned with it.
  EXPECT_NEAR(pd::distance(h.position, b.position), 0.5f, 1e-4f);
  const pd::Vec2 expected = b.position + pd::rotated({0, 0.5f}, b.rotation);
  EXPECT_NEAR(h.position.x, expected.x, 1e-4f);
  EXPECT_NEAR(h.position.y, expected.y, 1e-4f);
  EXPECT_NEAR(h.rotation, b.rotation, 1e-4f);
}

TEST_F(Glide, ABodyPlacedByTheGameIsDrawnWhereItIs) {
  pdtest::runFrames(e, 5, 1.f / 144);
  ball->setPosition({-3, 1});  // a teleport between steps
  EXPECT_EQ(drawn(*ball).position, (pd::Vec2{-3, 1}));
  EXPECT_EQ(drawn(*halo).position, halo->position());

  pd::GameObject& post = e.create("post");  // no body: its own pose
  post.setPosition({1, 2});
  EXPECT_EQ(drawn(post).position, (pd::Vec2{1, 2}));
}

}  // namespace
