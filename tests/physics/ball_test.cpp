/*
 * Drops balls onto a small board and checks how a shot runs and ends: bounces, the speed cap, the
 * ground, baskets, bumpers, balls that get stuck, and the close-up on the last orange peg. The
 * bounce formulas are also tested on their own, without an engine. BallTest sets up a cannon,
 * templates and ground; its ball helper puts a ball in play and counts it, and the tests run
 * frames and read the log, sounds and pulses. A ball's object may be gone after those frames, so
 * references to it are short-lived.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/board.h"
#include "physics/ball_controller.h"
#include "physics/peg_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shapes.h"
#include "scenes/board_pieces.h"

using namespace pegdrop;
using pd::Vec2;

namespace {

struct BallTest : ::testing::Test {
  pdtest::Board b;
  CannonController* cannon = nullptr;

  void SetUp() override {
    cannon = buildCannon(b.e).get<CannonController>();
    b.particles->availableParticles = particleTemplates();
    b.particles->scoreGfx = scoreGfxTemplate();
    // The ground is an edge at y = -5 from x = -3 to 3. Its tag, set by hand here, marks it as the
    // thing that ends a shot.
    pd::GameObject& ground = b.e.create("Ground");
    ground.setTag("Ground");
    ground.add<pd::EdgeShape>(Vec2{-3, -5}, Vec2{3, -5});
    b.startPlay();
  }
  /// A ball in play at p, counted as the cannon counts it.
  BallController& ball(Vec2 p, Vec2 v = {}) {
    // The ball is made from the template, so the cannon never fires and has to be told to add 1.
    // Without that, the count would go to -1 when the ball is taken out.
    pd::GameObject& o = b.e.instantiate(ballTemplate(), p);
    o.get<pd::RigidBody>()->setVelocity(v);
    cannon->UpdateBallsInScene(1);
    return *o.get<BallController>();
  }
  int logged(const std::string& line) { return b.e.log().count(line); }
  // Gives the position of the first exact match, for comparing the order of two lines. A line that
  // is not found gives the number of entries, which is past any real position.
  size_t indexOf(const std::string& line) {
    const auto& entries = b.e.log().entries();
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].text == line) return i;
    return entries.size();
  }
};

TEST(BallBounce, ReflectsAtPowerTimesTheSpeedAndTheCapTrimsIt) {
  struct Case {
    Vec2 in, normal;
    float power;
    Vec2 out;
  } cases[] = {
      {{0, -6}, {0, 1}, 1.5f, {0, 9}},
      {{0, -8}, {0, -1}, 1.5f, {0, 12}},  // the normal's sign does not matter
      {{3, -4}, {0, 1}, 2.f, {6, 8}},
      {{0, 0}, {0, 1}, 1.5f, {0, 0}},
  };
  for (const Case& c : cases) {
    // For {3, -4} on a level surface the mirror direction is {3, 4}; power 2 makes it {6, 8}, a
    // speed of 10. The cap is a separate step, so {0, -8} at power 1.5 leaves here as {0, 12}, and
    // CappedVelocity then trims it to {0, 10}.
    Vec2 out = BallController::BounceVelocity(c.in, c.normal, c.power);
    EXPECT_NEAR(out.x, c.out.x, 1e-4);
    EXPECT_NEAR(out.y, c.out.y, 1e-4);
  }
  EXPECT_EQ(BallController::CappedVelocity({0, 12}, 10), (Vec2{0, 10}));
  EXPECT_EQ(BallController::CappedVelocity({6, 8}, 10), (Vec2{6, 8})) << "exactly at the cap stays";
  EXPECT_EQ(BallController::CappedVelocity({0, 3}, 10), (Vec2{0, 3})) << "never sped up";
}

// A huge power once made a speed whose square overflowed, and the cap then stopped the ball dead.
TEST(BallBounce, AnyPowerLeavesAtTheCapAlongTheMirrorDirection) {
  // The incoming speed is 10, so power 1e19 asks for 1e20, whose square of 1e40 is beyond the
  // largest float, about 3.4e38. The result must still be finite and keep its direction, so that
  // the cap brings it to {6, 8}. Infinity is held to the same rule.
  for (float power : {1e19f, 1e30f, 3e38f, std::numeric_limits<float>::infinity()}) {
    const Vec2 out = BallController::BounceVelocity({6, -8}, {0, 1}, power);
    ASSERT_TRUE(std::isfinite(out.x) && std::isfinite(out.y)) << power;
    const Vec2 capped = BallController::CappedVelocity(out, 10);
    EXPECT_NEAR(capped.x, 6, 1e-4) << power;
    EXPECT_NEAR(capped.y, 8, 1e-4) << power;
  }
  // Each component fits a float but the length, about 4.2e38, does not. The direction must
  // survive: 10 divided by the square root of 2 is 7.0711.
  const Vec2 huge = BallController::CappedVelocity({3e38f, -3e38f}, 10);
  EXPECT_NEAR(huge.x, 7.0711f, 1e-3);
  EXPECT_NEAR(huge.y, -7.0711f, 1e-3);
  // A power that is not a number has no usable size, so the result is a ball at rest and not a
  // velocity of NaN.
  EXPECT_EQ(BallController::BounceVelocity({6, -8}, {0, 1}, std::nanf("")), (Vec2{0, 0}));
}

TEST_F(BallTest, SpeedIsCappedInTheNextStep) {
  BallController& bc = ball({0, 0}, {0, 24});
  pdtest::runFrames(b.e, 1);
  EXPECT_NEAR(bc.gameObject().get<pd::RigidBody>()->velocity().length(), 10.f, 0.2f);
}

TEST_F(BallTest, GroundSoundOnlyForAnUntouchedBall) {
  for (bool touched : {false, true}) {
    // Sounds add up over both rounds, so each round compares just those made after its own start.
    const size_t before = b.sounds().size();
    BallController& bc = ball({0, -4.7f}, {0, -3});
    bc.hasTouchedSomething = touched;
    pdtest::runFrames(b.e, 30);
    const std::vector<int> all = b.sounds();
    const std::vector<int> s(all.begin() + long(before), all.end());
    EXPECT_EQ(s, touched ? std::vector<int>{} : std::vector<int>{7}) << "touched: " << touched;
    EXPECT_TRUE(b.e.findAllWithTag("Ball").empty());
  }
  // The pulse and the log line come for both balls; only the sound depends on whether something
  // was touched.
  EXPECT_EQ(b.pulses("medium"), 2);
  EXPECT_EQ(logged("Ball #Ball hit the ground and is destroyed."), 2);
}

TEST_F(BallTest, BasketCatchAddsABallBeforeTheCountDrops) {
  // With no ball in stock, this catch decides the match. The extra ball has to be added before the
  // count of balls in the scene reaches 0, or the match would look finished.
  GameManager::currentBalls = 0;
  pd::GameObject& basket = buildMainBasket(b.e);
  // The basket moves, so its position is read after a frame has placed it, and the ball is dropped
  // from just above that spot.
  pdtest::runFrames(b.e, 1);
  const Vec2 bowl = basket.position();
  ball(bowl + Vec2{0, 0.6f}, {0, -2});
  pdtest::runFrames(b.e, 30);
  EXPECT_EQ(GameManager::currentBalls, 1);
  EXPECT_LT(indexOf("Remaining balls: 1"), indexOf("ballsInScene: 0"));
  EXPECT_FALSE(GameManager::isGameFinished) << "the caught ball keeps the match going";
  EXPECT_EQ(b.sounds(), std::vector<int>{44});
  EXPECT_EQ(b.count("spawn", {{"object", "CatchBurst"}}), 1);
  EXPECT_EQ(b.pulses("heavy"), 1);
}

TEST_F(BallTest, PrizeBasketScoresItsPrizeWithTwoBurstsOnOneSpot) {
  pd::GameObject& row = buildPrizeBaskets(b.e);
  pdtest::runFrames(b.e, 1);
  ball({0, -4.f}, {0, -2});  // over the middle basket, worth 500
  pdtest::runFrames(b.e, 30);
  EXPECT_EQ(GameManager::gameScore, 500.f);
  EXPECT_EQ(b.sounds(), std::vector<int>{28});
  EXPECT_NE(b.e.find("ScoreGfx-500"), nullptr);
  EXPECT_EQ(b.count("spawn", {{"object", "PrizeBurst"}}), 1);
  EXPECT_EQ(b.count("spawn", {{"object", "CatchBurst"}}), 1);
  std::vector<pd::Vec2> bursts;
  for (const auto& o : b.e.objects())
    if (o->name() == "Particle") bursts.push_back(o->position());
  // Child 2 of the row is the middle one of five baskets. Both bursts have to appear 0.3 above its
  // child 1, so their positions are compared with that point and not with each other.
  const Vec2 at = row.child(2)->child(1)->position() + Vec2{0, 0.3f};
  ASSERT_EQ(bursts.size(), 2u);
  for (Vec2 p : bursts) EXPECT_NEAR(distance(p, at), 0, 1e-4);
  EXPECT_EQ(b.pulses("heavy"), 1);
  EXPECT_EQ(logged("ballsInScene: 0"), 1);
}

TEST_F(BallTest, ABallIsTakenOutOfPlayOnce) {
  BallController& bc = ball({0, 0});
  bc.Die();
  bc.Die();
  // A ball already out earns nothing from a basket it reaches in a later step of that frame.
  pd::GameObject& zone = b.e.create("catchZone");
  zone.setTag("Basket");
  const int stock = GameManager::currentBalls;
  // Called directly, with no frame run since Die, to stand for a contact that arrives while the
  // ball's object still exists. It must add no ball and make no sound.
  bc.onTriggerEnter(zone);
  pdtest::runFrames(b.e, 1);
  EXPECT_EQ(CannonController::ballsInScene, 0);
  EXPECT_EQ(logged("ballsInScene: 0"), 1);
  EXPECT_EQ(logged("ballsInScene: -1"), 0);
  EXPECT_EQ(GameManager::currentBalls, stock);
  EXPECT_TRUE(b.sounds().empty());
}

TEST_F(BallTest, BumperThrowsTheBallBackAndPulses) {
  pd::GameObject& level = b.e.create("Level");
  addBouncer(level, {0, -1, 0.3f, 1.5f});
  BallController& bc = ball({0, 0}, {0, -4});
  pd::RigidBody& rb = *bc.gameObject().get<pd::RigidBody>();
  // Keeps the peak over all frames, since the frame of the bounce is not known and the ball slows
  // down as it rises. Arriving at 4 or more, power 1.5 gives at least 6.
  float fastestUp = 0;
  for (int i = 0; i < 40; ++i) {
    pdtest::runFrames(b.e, 1);
    fastestUp = std::max(fastestUp, rb.velocity().y);
  }
  EXPECT_GT(fastestUp, 6.f) << "leaves faster than it came";
  EXPECT_TRUE(bc.hasTouchedSomething);
  EXPECT_GE(b.count("sfx", {{"id", 53}}), 1);
  EXPECT_GE(b.pulses("heavy"), 1);
  EXPECT_GE(b.count("anim", {{"state", "BouncerScaleAnim"}}), 1);
}

// Any power that takes the ball past the cap throws it the same way: power 3 and 1e19 alike.
TEST_F(BallTest, AHugeBumperPowerThrowsTheBallLikeAnyPowerAboveTheCap) {
  pd::GameObject& level = b.e.create("Level");
  addBouncer(level, {-1.5f, -1, 0.3f, 3});
  addBouncer(level, {1.5f, -1, 0.3f, 1e19f});
  // The two balls start alike, 3 units apart, each above its own bumper. Power 3 on a speed of 4
  // already asks for 12, above the cap of 10, so both should leave at 10 and stay level in each
  // frame.
  pd::GameObject& sane = ball({-1.5f, 0}, {0, -4}).gameObject();
  pd::GameObject& huge = ball({1.5f, 0}, {0, -4}).gameObject();
  float highest = -1;
  for (int i = 0; i < 90; ++i) {
    pdtest::runFrames(b.e, 1);
    EXPECT_NEAR(huge.position().y, sane.position().y, 1e-3f) << "frame " << i;
    highest = std::max(highest, huge.position().y);
  }
  EXPECT_GT(highest, 4.f) << "off the bumper at the cap, 10 units per second";
}

// A flat brick under the ball, so it comes to rest on it.
pd::GameObject& shelf(pd::Engine& e, PegTypes kind) {
  pd::GameObject& level = e.create("Level");
  addPeg(level, {0, 0, kind, true, 0});
  level.child(0)->get<PegController>()->RunIntroAnimation(0);
  return *level.child(0);
}

TEST_F(BallTest, ABallAtRestOnASolidPegEndsItsShotSilently) {
  shelf(b.e, PegTypes::SolidIron);
  pdtest::runFrames(b.e, 30);  // the brick has grown in
  // Taken after the brick has grown in, so that the check below looks only at sounds made since
  // the ball was dropped.
  const size_t soundsBefore = b.sounds().size();
  BallController& bc = ball({0, 0.6f});
  pdtest::runSeconds(b.e, 1);
  ASSERT_EQ(CannonController::ballsInScene, 1);
  EXPECT_NEAR(bc.gameObject().position().y, 0.16f, 0.02f) << "at rest on the brick";
  // Together with the second already run, this stops half a second before kStuckSeconds, counted
  // from the drop. The next 1.5 s ends one second after it, which leaves room for the fall and
  // settling.
  pdtest::runSeconds(b.e, BallController::kStuckSeconds - 1.5);
  EXPECT_EQ(CannonController::ballsInScene, 1) << "still waiting";
  pdtest::runSeconds(b.e, 1.5);
  EXPECT_EQ(CannonController::ballsInScene, 0);
  EXPECT_EQ(logged("Ball #Ball is stuck and is destroyed."), 1);
  EXPECT_EQ(logged("Ball #Ball hit the ground and is destroyed."), 0);
  const std::vector<int> all = b.sounds();
  EXPECT_EQ(std::count(all.begin() + long(soundsBefore), all.end(), 7), 0) << "no ground sound";
  EXPECT_EQ(b.pulses("medium"), 0) << "no ground pulse";
}

TEST_F(BallTest, ABallHeldByALitPegIsFreedByItsRemovalNotEnded) {
  shelf(b.e, PegTypes::Normal);
  pdtest::runFrames(b.e, 30);
  ball({0, 0.6f});
  // The ball lights the peg by landing on it, and the peg is removed after kDestroyDelay. The two
  // extra seconds let the ball fall to the ground, so the shot ends there and not as a stuck ball.
  pdtest::runSeconds(b.e, PegController::kDestroyDelay + 2);
  EXPECT_EQ(CannonController::ballsInScene, 0);
  EXPECT_EQ(logged("Ball #Ball hit the ground and is destroyed."), 1);
  EXPECT_EQ(logged("Ball #Ball is stuck and is destroyed."), 0);
}

TEST_F(BallTest, CloseUpMeasuresTheLastUnhitOrangePeg) {
  pd::GameObject& level = b.e.create("Level");
  addPeg(level, {-2, 2, PegTypes::Normal});  // first in the tag lookup, already lit
  addPeg(level, {2, 2, PegTypes::Orange});
  level.child(0)->get<PegController>()->isHit = true;
  GameManager::totalOrangePegsInLevel = 2;

  BallController& bc = ball({2, 2.9f});
  // Without gravity the ball stays where it is put, so the measured distances depend only on the
  // positions set here.
  bc.gameObject().get<pd::RigidBody>()->setGravityScale(0);
  // The ball is 0.9 from an unhit orange peg, yet nothing is measured unless exactly one is left:
  // 2 - 0 leaves two and 2 - 2 leaves none, and the distance stays infinite.
  for (int hit : {0, 2}) {  // two orange pegs left, or none
    GameManager::destroyedMissionPegs = hit;
    pdtest::runFrames(b.e, 1);
    EXPECT_TRUE(bc.canZoom()) << hit;
    EXPECT_TRUE(std::isinf(bc.distanceToLastPegMeasured())) << hit;
  }

  GameManager::destroyedMissionPegs = 1;
  bc.gameObject().setPosition({-2, 2.6f});
  pdtest::runFrames(b.e, 1);
  EXPECT_TRUE(bc.canZoom()) << "close to the lit normal peg only";
  // From {-2, 2.6} to the orange peg at {2, 2} is about 4.05, while the lit normal peg is just 0.6
  // away. Measuring the nearer one would start the close-up at the wrong place.
  EXPECT_NEAR(bc.distanceToLastPegMeasured(), 4.06f, 0.05f);

  bc.gameObject().setPosition({2, 2.9f});
  pdtest::runFrames(b.e, 1);
  EXPECT_FALSE(bc.canZoom());
}

}  // namespace
