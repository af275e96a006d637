/*
 * Drives the physics world through whole engine frames and checks the contact reports, positions
 * and queries that come out. A Recorder on an object turns its callbacks into a list stamped with
 * step numbers, which the tests compare with exact steps or counts. The Physics fixture supplies
 * the engine, its world and builders for pegs and balls, while the determinism and idle tests
 * build their own engines to compare separate runs. Parameterised suites repeat one scenario for
 * moving zones, resting zones and malformed shapes. Changes made between frames are part of the
 * scenarios, so their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shapes.h"
#include "tests/common/frames.h"

using namespace pd;

namespace {

constexpr float kStep = 0.01f;  // one physics step per frame

/// Writes down every report it gets, with the step it came in.
struct Recorder : Component {
  // The other object is kept by name, so an entry can still be read by name after that object is
  // removed. Position and velocity are copies from the moment of the report, as later steps change
  // both.
  struct Entry {
    std::string kind, other;
    int64_t step;
    Collision collision;
    Vec2 position, velocity;  // of this object when the report came
  };
  std::vector<Entry> entries;
  // Optional hook that lets a test remove or hide objects from inside a report. It runs after the
  // entry is stored, so the report that triggered it is counted whatever the hook does.
  std::function<void(Recorder&, const std::string&, GameObject&)> react;

  void note(const std::string& kind, GameObject& other, Collision c = {}) {
    // Pegs and most zones have no body, and their entries record a zero velocity.
    auto* rb = gameObject().get<RigidBody>();
    entries.push_back({kind, other.name(), engine().service<PhysicsWorld>()->stepCount(), std::move(c),
                       gameObject().position(), rb ? rb->velocity() : Vec2{}});
    if (react) react(*this, kind, other);
  }
  void onCollisionEnter(const Collision& c) override { note("enter", *c.other, c); }
  void onCollisionExit(GameObject& o) override { note("exit", o); }
  void onTriggerEnter(GameObject& o) override { note("tenter", o); }
  void onTriggerStay(GameObject& o) override { note("tstay", o); }
  void onTriggerExit(GameObject& o) override { note("texit", o); }

  int count(const std::string& kind) const {
    int n = 0;
    for (auto& e : entries) n += e.kind == kind;
    return n;
  }
  std::vector<int64_t> steps(const std::string& kind) const {
    std::vector<int64_t> s;
    for (auto& e : entries)
      if (e.kind == kind) s.push_back(e.step);
    return s;
  }
};

// The engine is declared before the world because members are initialised in order, and
// installPhysics needs a finished engine to return its reference from.
struct Physics : ::testing::Test {
  Engine e;
  PhysicsWorld& world = installPhysics(e);

  // Has no RigidBody, so it stays where it is put and acts as a static obstacle.
  GameObject& peg(Vec2 at, float radius = 0.12f, const std::string& name = "peg") {
    GameObject& o = e.create(name);
    o.setPosition(at);
    o.add<CircleShape>(radius);
    return o;
  }
  // Radius 0.1 with no bounce unless asked, so by default it settles on what it hits and gives one
  // enter instead of a series.
  GameObject& ball(Vec2 at, float bounciness = 0, const std::string& name = "ball") {
    GameObject& o = e.create(name);
    o.setPosition(at);
    o.add<RigidBody>().setContinuous(true);
    o.add<CircleShape>(0.1f).setMaterial({bounciness, 0.2f});
    return o;
  }
  void frames(int n, float dt = kStep) { pdtest::runFrames(e, n, dt); }
};

/// Stays come once per step, in the steps strictly between the enter and the exit.
void expectOneStayPerStep(const Recorder& r) {
  // A failed ASSERT leaves only this helper, not the calling test. It still guards the [0] lookups
  // below, which need one enter and one exit.
  ASSERT_EQ(r.count("tenter"), 1);
  ASSERT_EQ(r.count("texit"), 1);
  const int64_t in = r.steps("tenter")[0], out = r.steps("texit")[0];
  std::vector<int64_t> expected;
  // With an enter in step 3 and an exit in step 7 the expected stays are 4, 5 and 6. Comparing the
  // whole list catches a missing step, a doubled one and a wrong order.
  for (int64_t s = in + 1; s < out; ++s) expected.push_back(s);
  EXPECT_EQ(r.steps("tstay"), expected);
}

TEST_F(Physics, BallOnPegReportsOneEnterAlongTheCentreLineAfterTheResponse) {
  GameObject& p = peg({0, 0});
  auto& pegLog = p.add<Recorder>();
  // Slightly off centre, so the contact normal is tilted and the ball rolls off instead of
  // balancing on top.
  GameObject& b = ball({0.03f, 1});
  auto& ballLog = b.add<Recorder>();
  frames(200);

  ASSERT_EQ(ballLog.count("enter"), 1);
  ASSERT_EQ(pegLog.count("enter"), 1);
  const auto& hit = ballLog.entries[0];
  EXPECT_EQ(hit.other, "peg");
  // Uses the ball's position recorded with the report. By the end of the 200 frames it has fallen
  // far below the peg, and the line between centres would mean nothing.
  const Vec2 centres = (hit.position - p.position()).normalized();
  const Vec2 n = hit.collision.normal;
  EXPECT_NEAR(n.length(), 1, 1e-4);
  EXPECT_GT(dot(n, centres), 0.999f) << "the ball's normal points from the peg to the ball";
  EXPECT_NEAR(pegLog.entries[0].collision.normal.x, -n.x, 1e-6);
  EXPECT_NEAR(pegLog.entries[0].collision.normal.y, -n.y, 1e-6);
  ASSERT_FALSE(hit.collision.points.empty());
  // The contact point has to lie on the peg's rim, 0.12 from its centre.
  EXPECT_NEAR(distance(hit.collision.points[0], p.position()), 0.12f, 0.01f);
  // The ball fell about 0.78 units, so it arrived at about 4 units per second; the solver
  // has already taken the approach speed away when the handler runs.
  EXPECT_GT(dot(hit.velocity, n), -0.1f);
  // Negative means approaching, since the normal points away from the peg. The fall gives about
  // -3.9 along it, so -3 leaves room for the step size.
  EXPECT_LT(dot(hit.collision.relativeVelocity, n), -3.f) << "the relative velocity is the one before";
  // It slides off the peg and falls past it.
  EXPECT_LT(b.position().y, -1.f);
  EXPECT_EQ(ballLog.count("exit"), 1);
}

// One way for a zone and a target to cross. zoneBody counts only when zoneHasBody is set; without
// it the zone's shape stands alone on its object.
struct ZoneCase {
  const char* name;
  bool zoneHasBody;
  BodyType zoneBody;
  bool zoneMoves;  // false: the zone stays and a ball falls through it
};

// Takes the parameter through WithParamInterface because Physics already derives from Test;
// TestWithParam would bring in a second Test base.
class TriggerZones : public Physics, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(TriggerZones, EnterStayEachStepAndExit) {
  const ZoneCase c = GetParam();
  GameObject& target = c.zoneMoves ? peg({0, 0}) : ball({0, 1});
  auto& targetLog = target.add<Recorder>();
  GameObject& zone = e.create("zone");
  zone.setPosition(c.zoneMoves ? Vec2{-1, 0} : Vec2{0, 0});
  // Without gravity a dynamic zone keeps to the height it is given and does not sink away from the
  // peg between two moves.
  if (c.zoneHasBody) zone.add<RigidBody>(c.zoneBody).setGravityScale(0);
  zone.add<BoxShape>(Vec2{0.2f, 0.2f}).setTrigger(true);
  auto& zoneLog = zone.add<Recorder>();

  for (int i = 0; i < 60; ++i) {
    // The zone slides from -1 to 1.36. It overlaps the peg while its centre is within 0.1 + 0.12 =
    // 0.22 of it, which is i = 20 to 30, or about 22 steps.
    if (c.zoneMoves) zone.setPosition({-1 + 0.04f * i, 0});
    e.frame({}, 2 * kStep);  // two steps per frame: stays still come once per step
  }
  expectOneStayPerStep(zoneLog);
  expectOneStayPerStep(targetLog);
  // The falling ball is the shortest crossing: 0.4 units at about 4 units per second, roughly ten
  // steps. Four is a floor that proves stays came at all.
  EXPECT_GE(zoneLog.count("tstay"), 4);
  EXPECT_EQ(zoneLog.entries[0].other, target.name());
  EXPECT_EQ(targetLog.entries[0].other, "zone");
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerZones,
    ::testing::Values(ZoneCase{"StaticShapeMovedOverStaticPeg", false, BodyType::Static, true},
                      ZoneCase{"KinematicMovedOverStaticPeg", true, BodyType::Kinematic, true},
                      ZoneCase{"DynamicMovedOverStaticPeg", true, BodyType::Dynamic, true},
                      ZoneCase{"BallFallsThroughStaticZone", false, BodyType::Static, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics, PhysicsStepChangedMidRun) {
  GameObject& b = ball({0, 0});
  auto& rb = *b.get<RigidBody>();
  frames(30);
  e.time().setTimeScale(0.1f);
  // Set together with the time scale: 0.01 s frames at scale 0.1 advance game time by 0.001 s.
  // With the old step of 0.01 the 40 frames would make only about 4 steps instead of 40.
  e.time().setPhysicsStep(0.001f);
  frames(40);  // 0.001 s of game time per frame: one short step each
  e.time().setTimeScale(1);
  e.time().setPhysicsStep(0.01f);
  frames(30);

  EXPECT_EQ(world.stepCount(), 100);
  // 0.64 s of game time, for a speed of about 6.28 and a fall of about 2.01.
  const float t = 0.3f + 0.04f + 0.3f;
  EXPECT_NEAR(rb.velocity().y, -9.81f * t, 2e-3f);
  // A body moved in steps lies off the smooth curve by around half a step's travel, here 6.28 *
  // 0.01 / 2, or 0.03, hence the wider tolerance than for the velocity.
  EXPECT_NEAR(b.position().y, -0.5f * 9.81f * t * t, 0.05f);
}

TEST_F(Physics, HiddenObjectLeavesTheWorldAndComesBack) {
  GameObject& p = peg({0, 0});
  GameObject& dot = e.create("dot");
  dot.setPosition({0.17f, 0});  // on the peg's edge, clear of the falling ball below
  dot.add<CircleShape>(0.06f).setTrigger(true);
  auto& dotLog = dot.add<Recorder>();
  frames(3);
  ASSERT_EQ(dotLog.count("tenter"), 1);

  // No frame runs between hiding the peg and the next check, so the exit has to be sent from
  // within setActive itself.
  p.setActive(false);
  EXPECT_EQ(dotLog.count("texit"), 1) << "the hidden peg's exit comes at once";
  const int stays = dotLog.count("tstay");
  frames(5);
  EXPECT_EQ(dotLog.count("tstay"), stays);
  // The point is inside the peg's radius of 0.12 but 0.07 from the centre of the dot, whose radius
  // is 0.06. Only the hidden peg could be found here.
  EXPECT_TRUE(world.overlapPoint({0.1f, 0}).empty());

  // A ball falls through where the hidden peg is, and is held while hidden itself.
  GameObject& b = ball({0, 1});
  auto& ballLog = b.add<Recorder>();
  frames(60);
  EXPECT_LT(b.position().y, -0.5f);
  EXPECT_EQ(ballLog.count("enter"), 0);
  b.setActive(false);
  const Vec2 held = b.position();
  frames(10);
  // Exact equality on purpose: a hidden body must not move at all, not even by one step of
  // gravity.
  EXPECT_EQ(b.position(), held);

  p.setActive(true);
  frames(1);
  EXPECT_EQ(dotLog.count("tenter"), 2);
  b.setPosition({0, 1});
  // The drop starts from rest again, like the first one, so 60 frames are enough to reach the peg.
  b.get<RigidBody>()->setVelocity({});
  b.setActive(true);
  frames(60);
  EXPECT_EQ(ballLog.count("enter"), 1) << "the shown peg stops the ball again";
}

TEST_F(Physics, RemovalDuringAReportKeepsTheBodyUntilTheEndOfTheFrame) {
  GameObject& zone = e.create("zone");
  // Reaches 2 units from the origin, so it holds the first ball and stays clear of the second pair
  // at 3, 3. The zone's counts therefore concern the first ball alone.
  zone.add<BoxShape>(Vec2{4, 4}).setTrigger(true);
  auto& zoneLog = zone.add<Recorder>();
  GameObject& b = ball({0, 0});
  auto& ballLog = b.add<Recorder>();
  ballLog.react = [](Recorder& r, const std::string& kind, GameObject&) {
    if (kind == "tenter") r.engine().remove(r.gameObject());
  };
  GameObject& p = peg({3, 3}, 0.12f, "doomed");
  // The gap to the peg is 3.3 - 3 - 0.22 = 0.08, about 0.13 s of falling. This hit comes in the
  // single-step frames further down, not in the long frame.
  GameObject& b2 = ball({3, 3.3f}, 0, "ball2");
  b2.add<Recorder>().react = [](Recorder& r, const std::string& kind, GameObject& other) {
    if (kind != "enter") return;
    r.engine().remove(other);  // the peg, and the ball itself, in the middle of the report
    r.engine().remove(r.gameObject());
    // Touches the body after its object was removed, which works only because removal keeps it
    // until the end of the frame.
    r.gameObject().get<RigidBody>()->setVelocity({0, 5});
  };

  e.frame({}, 6 * kStep);  // several steps in one frame
  const int64_t n = world.stepCount();
  // The number of steps is read from the world, not assumed to be six. The test only needs
  // several, so that steps remain after the removal in step 1.
  ASSERT_GE(n, 4);
  EXPECT_EQ(zoneLog.steps("tenter"), (std::vector<int64_t>{1}));
  std::vector<int64_t> rest;
  for (int64_t s = 2; s <= n; ++s) rest.push_back(s);
  EXPECT_EQ(zoneLog.steps("tstay"), rest)
      << "a removed object is still in the world for the rest of the frame";
  // The stays run through the last step, so this exit belongs to the end of the frame, when the
  // ball really goes.
  EXPECT_EQ(zoneLog.count("texit"), 1);
  EXPECT_EQ(e.find("ball"), nullptr);

  frames(30);
  EXPECT_EQ(e.find("doomed"), nullptr);
  EXPECT_EQ(e.find("ball2"), nullptr);
  // The exit is not sent a second time once the object is gone.
  EXPECT_EQ(zoneLog.count("texit"), 1);
  (void)p;
}

TEST_F(Physics, HidingTheOtherSideDuringAReportEndsItsPendingReports) {
  GameObject& p = peg({0, 0});
  auto& pegLog = p.add<Recorder>();
  std::vector<Recorder*> dots;
  // Both dots overlap the peg's 0.12 radius from the first step, but their centres are 0.2 apart,
  // so they do not touch each other and the counts stay simple.
  for (float x : {-0.1f, 0.1f}) {
    GameObject& d = e.create("dot");
    d.setPosition({x, 0});
    d.add<CircleShape>(0.05f).setTrigger(true);
    dots.push_back(&d.add<Recorder>());
  }
  bool first = true;
  for (Recorder* d : dots)
    d->react = [&](Recorder&, const std::string& kind, GameObject& other) {
      // The flag is cleared before the peg is hidden, because hiding sends exits at once and so
      // calls back into this same lambda.
      if (kind == "tenter" && first) first = false, other.setActive(false);
    };
  frames(1);
  // Whichever dot heard first hid the peg: it had its exit at once, the other heard nothing.
  EXPECT_EQ(dots[0]->count("tenter") + dots[1]->count("tenter"), 1);
  EXPECT_EQ(dots[0]->count("texit") + dots[1]->count("texit"), 1);
  const int pegHeard = pegLog.count("tenter");  // 1 if it was told before the dot, else 0
  EXPECT_LE(pegHeard, 1);
  EXPECT_EQ(pegLog.count("texit"), 0) << "a hidden object hears nothing";
  frames(2);
  p.setActive(true);
  frames(2);
  // One enter more than exits means overlapping now. The dot that hid the peg has 2 and 1, the
  // other has 1 and 0.
  EXPECT_EQ(dots[0]->count("tenter"), dots[0]->count("texit") + 1);
  EXPECT_EQ(dots[1]->count("tenter"), dots[1]->count("texit") + 1);
  // Shown again, the peg hears a new enter from each of the two dots, on top of what it heard
  // before it was hidden.
  EXPECT_EQ(pegLog.count("tenter"), pegHeard + 2);
}

TEST_F(Physics, BodyAddedLaterTakesOverTheShapesBelowIt) {
  GameObject& o = e.create("late");
  o.createChild("part").add<CircleShape>(0.1f);
  frames(2);
  EXPECT_EQ(o.position(), Vec2{}) << "static so far";
  o.add<RigidBody>();
  frames(10);
  EXPECT_LT(o.position().y, -0.01f);
  EXPECT_EQ(o.findChild("part")->get<Shape>()->attachedBody(), o.get<RigidBody>());
  // Queries return the object that carries the shape, here the child, even though the body that
  // moves it sits on the parent.
  EXPECT_EQ(world.overlapPoint(o.position()), (std::vector<GameObject*>{o.findChild("part")}));
}

TEST_F(Physics, SleepingBallFallsWhenWhatItRestsOnGoes) {
  GameObject& ledge = e.create("ledge");
  ledge.add<BoxShape>(Vec2{1, 0.1f});
  GameObject& b = ball({0, 0.3f});
  frames(200);
  // Must hold before the ledge goes, or the test would not show that removing a support wakes the
  // sleeper.
  ASSERT_FALSE(b.get<RigidBody>()->isAwake()) << "resting bodies sleep";
  e.remove(ledge);
  frames(30);
  // The ball rested at 0.05 + 0.1 = 0.15. Falling for 0.3 s takes it about 0.44 down, to around
  // -0.29; one that stayed asleep would remain at 0.15.
  EXPECT_LT(b.position().y, -0.2f);
}

/// A small board: pegs in staggered rows, four walls, three bouncing balls.
std::vector<Vec2> runBoard(int steps) {
  // A fresh engine per call, so two runs share no state and can differ only if the simulation
  // itself does.
  Engine e;
  installPhysics(e);
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 7; ++col) {
      GameObject& p = e.create("peg");
      // Odd rows are shifted by 0.3, half the spacing of 0.6, so a ball dropping between two pegs
      // meets one in the next row.
      p.setPosition({-1.8f + 0.6f * col + (row % 2) * 0.3f, 2.f - 0.6f * row});
      p.add<CircleShape>(0.12f).setMaterial({0.5f, 0.3f});
    }
  // Each row is a centre and a full size. The side walls span -3 to 4 and meet the floor and
  // ceiling, so no ball can leave the board.
  const Vec2 walls[4][2] = {
      {{0, -3}, {6, 0.2f}}, {{0, 4}, {6, 0.2f}}, {{-2.5f, 0.5f}, {0.2f, 7}}, {{2.5f, 0.5f}, {0.2f, 7}}};
  for (auto& w : walls) {
    GameObject& o = e.create("wall");
    o.setPosition(w[0]);
    o.add<BoxShape>(w[1]);
  }
  std::vector<GameObject*> balls;
  for (int i = 0; i < 3; ++i) {
    GameObject& b = e.create("ball");
    b.setPosition({-1.f + 0.93f * i, 3.5f});
    auto& rb = b.add<RigidBody>();
    rb.setContinuous(true);
    // The sideways speeds are 2, 0.3 and -1.4, which sends the balls on different paths and into
    // one another's way.
    rb.setVelocity({2.f - 1.7f * i, -3});
    b.add<CircleShape>(0.1f).setMaterial({0.7f, 0.2f});
    balls.push_back(&b);
  }
  std::vector<Vec2> track;
  for (int s = 0; s < steps; ++s) {
    e.frame({}, kStep);
    // Samples after steps 100, 200 and so on, three positions each time, so 2000 steps give 60
    // entries.
    if (s % 100 == 99)
      for (GameObject* b : balls) track.push_back(b->position());
  }
  return track;
}

TEST(PhysicsDeterminism, TwoIdenticalRunsEndInIdenticalPositions) {
  const auto a = runBoard(2000), b = runBoard(2000);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Compared exactly, without a tolerance: a tiny difference would grow with each bounce, and
    // identical input has to give identical numbers.
    EXPECT_EQ(a[i].x, b[i].x) << "sample " << i;
    EXPECT_EQ(a[i].y, b[i].y) << "sample " << i;
  }
  // Entries 0 and 3 are the same ball in two successive samples. Without this check a world that
  // never moved would pass.
  EXPECT_NE(a[0], a[3]) << "the balls moved";
}

// A world idle without bodies: the balls meet and do the same as in a world that steps
// throughout, zones and still shapes moved in between; only the zones' touches among still
// shapes go unreported while no ball is there.
TEST(PhysicsIdle, WithoutBodiesTheBallsMeetAndDoTheSame) {
  // Keeps the two results apart because they follow different rules: ball reports must match
  // between the runs, while the sweeper's enters are expected to differ.
  struct Seen {
    std::vector<std::string> ballReports;
    int sweeperEnters = 0;
  };
  auto run = [](bool idle) {
    Engine e;
    installPhysics(e).setIdleWithoutBodies(idle);
    for (int i = 0; i < 24; ++i) {
      GameObject& p = e.create("peg" + std::to_string(i));
      // Four staggered rows of six. The divisions by 6 are on integers, so i = 7 is column 1 of
      // row 1 and lands at -0.6, 0.3.
      p.setPosition({-1.5f + 0.6f * float(i % 6) + 0.3f * float(i / 6 % 2), 1.f - 0.7f * float(i / 6)});
      p.add<CircleShape>(0.12f);
    }
    GameObject& sweeper = e.create("sweeper");  // a zone moved every frame, as a basket is
    sweeper.add<BoxShape>(Vec2{1, 0.3f}).setTrigger(true);
    auto& sweeperLog = sweeper.add<Recorder>();
    GameObject& dot = e.create("dot");  // a zone moved now and then, resting in between
    dot.add<CircleShape>(0.05f).setTrigger(true);
    Seen seen;
    GameObject* ball = nullptr;
    for (int f = 0; f < 1200; ++f) {
      sweeper.setPosition({2.f * std::sin(float(f) * 0.03f), -1.1f});
      if (f % 300 < 60) dot.setPosition({-1.f + float(f % 300) * 0.03f, 0.65f});
      // In each cycle of 300 frames a ball exists from frame 100 to 280, so the idle world falls
      // asleep and wakes four times. Each ball starts 0.1 further right and takes another route.
      if (f % 300 == 100) {
        ball = &e.create("ball");
        ball->setPosition({-0.4f + 0.1f * float(f / 300), 2});
        ball->add<RigidBody>().setContinuous(true);
        ball->add<CircleShape>(0.1f).setMaterial({0.5f, 0.2f});
        ball->add<Recorder>();
      }
      if (ball && f % 300 == 280) {
        // The step number is part of the text, so a world without bodies must go on counting
        // steps, or later balls would no longer match. The log is read before the ball and its
        // Recorder are removed.
        for (const Recorder::Entry& r : ball->get<Recorder>()->entries)
          seen.ballReports.push_back(r.kind + " " + r.other + " " + std::to_string(r.step) + " " +
                                     std::to_string(r.position.x) + "," + std::to_string(r.position.y) + " " +
                                     std::to_string(r.velocity.x) + "," + std::to_string(r.velocity.y));
        e.remove(*ball);
        ball = nullptr;
      }
      pdtest::runFrames(e, 1, kStep);
    }
    seen.sweeperEnters = sweeperLog.count("tenter");
    return seen;
  };
  const Seen stepping = run(false), idle = run(true);
  // Two empty lists would also be equal, so the comparison below needs proof that the balls hit
  // things.
  ASSERT_GT(stepping.ballReports.size(), 20u);
  EXPECT_EQ(idle.ballReports, stepping.ballReports);
  EXPECT_LT(idle.sweeperEnters, stepping.sweeperEnters) << "the sweeper passes the dot and pegs unreported";
}

TEST_F(Physics, BodiesFollowTheirObjectsTransformAndScale) {
  GameObject& basket = e.create("basket");
  basket.add<RigidBody>(BodyType::Kinematic);
  GameObject& zone = basket.createChild("catch");
  zone.setLocalPosition({0, 0.5f});
  zone.add<BoxShape>(Vec2{1, 0.4f}).setTrigger(true);
  GameObject& box = e.create("box");
  box.add<BoxShape>(Vec2{1, 1});

  // From here to the basket's last rescale no frame runs, so each query has to see the preceding
  // transform change by itself. At scale 1 the box ends at 0.5; at scale 2 it ends at 1 and covers
  // 0.8.
  EXPECT_TRUE(world.overlapPoint({0.8f, 0}).empty());
  box.setLocalScale({2, 2});
  EXPECT_EQ(world.overlapPoint({0.8f, 0}), (std::vector<GameObject*>{&box}));
  box.setPosition({5, 0});
  EXPECT_TRUE(world.overlapPoint({0.8f, 0}).empty());
  EXPECT_EQ(world.overlapPoint({5.8f, 0}), (std::vector<GameObject*>{&box}));
  box.setRotation(45);
  // The box is 2 wide, so unturned its top is at 1. Turned by 45 degrees a corner reaches 1.41,
  // which covers 1.3.
  EXPECT_EQ(world.overlapPoint({5, 1.3f}), (std::vector<GameObject*>{&box})) << "a corner turned upwards";

  auto hit = world.raycast({5.5f, 5}, {0, -1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &box);
  // Half a unit right of the top corner, the 45 degree side lies half a unit lower: 1.414 - 0.5 =
  // 0.914.
  EXPECT_NEAR(hit->point.y, std::sqrt(2.f) - 0.5f, 1e-3);

  // The child trigger zone moves and grows with the kinematic body's object.
  basket.setPosition({-3, 0});
  EXPECT_EQ(world.overlapPoint({-3, 0.5f}), (std::vector<GameObject*>{&zone}));
  EXPECT_TRUE(world.overlapPoint({-3, 0.5f}, false).empty()) << "triggers left out when asked";
  EXPECT_TRUE(world.overlapPoint({-3.7f, 0.75f}).empty());
  basket.setLocalScale({1.5f, 1.5f});
  // At scale 1.5 the zone's centre rises from 0.5 to 0.75 and its half width grows from 0.5 to
  // 0.75. Its left side is now at -3.75, just past the point it missed before.
  EXPECT_EQ(world.overlapPoint({-3.7f, 0.75f}), (std::vector<GameObject*>{&zone}));

  // A ball thrown into the moved basket is caught by the zone.
  GameObject& b = ball({-3, 2});
  auto& ballLog = b.add<Recorder>();
  frames(60);
  EXPECT_EQ(ballLog.count("tenter"), 1);
}

// An object without a body whose first shape is a trigger zone, and which gets a solid shape
// later: the solid one stays put and stops balls, the zone goes on reporting.
TEST_F(Physics, ZoneFirstObjectTakesASolidShapeLater) {
  GameObject& o = e.create("mixed");
  o.add<CircleShape>(0.4f).setTrigger(true);
  auto& log = o.add<Recorder>();
  frames(2);
  // Added after the object has already been in the world as a zone only, so the solid shape must
  // join without turning the object into something that falls.
  o.add<BoxShape>(Vec2{1, 0.2f});
  GameObject& b = ball({0, 1});
  frames(150);
  EXPECT_EQ(o.position(), Vec2{});
  EXPECT_NEAR(b.position().y, 0.2f, 0.02f) << "resting on the box";
  EXPECT_EQ(log.count("enter"), 1);
  EXPECT_EQ(log.count("tenter"), 1);
  // The ball rests at 0.2, well inside the zone's 0.4 radius, so it has entered and not left.
  EXPECT_EQ(log.count("texit"), 0);
  o.setActive(false);
  frames(60);
  EXPECT_LT(b.position().y, -0.5f) << "falls once the box is hidden";
  o.setActive(true);
  // Shown and removed with no frame in between; neither of the two shapes may remain for queries
  // to find.
  e.remove(o);
  frames(2);
  EXPECT_TRUE(world.overlapPoint({0, 0}).empty());
}

// A way to add a malformed shape, and a piece of text that its error has to contain.
struct BadShape {
  const char* name;
  std::function<void(GameObject&)> add;
  const char* message;
};

// A shape scaled to nothing (a peg waiting to pop in) is out of the world without a message,
// and comes back when its object grows again.
TEST_F(Physics, ShapeScaledToNothingIsQuietlyLeftOutUntilItGrows) {
  GameObject& o = e.create("popping");
  // Scaled down before the shape is added, so the shape has no usable size from its very first
  // moment.
  o.setLocalScale({0, 0});
  o.add<BoxShape>();
  frames(3);
  EXPECT_FALSE(o.get<Shape>()->inWorld());
  // Zero scale is treated as a normal passing state, unlike a shape whose own measurements are
  // wrong, which logs an error.
  EXPECT_TRUE(e.log().entries().empty());
  o.setLocalScale({1, 1});
  frames(1);
  EXPECT_TRUE(o.get<Shape>()->inWorld());
}

TEST_F(Physics, RescaledZoneKeepsItsOverlapAndLosesItWhenTooSmall) {
  GameObject& basket = e.create("basket");
  basket.add<RigidBody>(BodyType::Kinematic);
  GameObject& zone = basket.createChild("catch");
  zone.add<BoxShape>(Vec2{1, 1}).setTrigger(true);
  auto& zoneLog = zone.add<Recorder>();
  GameObject& dot = e.create("dot");
  dot.setPosition({0.3f, 0});
  dot.add<CircleShape>(0.05f);
  frames(2);
  ASSERT_EQ(zoneLog.count("tenter"), 1);

  // The dot spans 0.25 to 0.35. The zone's half width goes from 0.5 to 0.75, which still covers
  // it, and later to 0.2, which no longer reaches it.
  basket.setLocalScale({1.5f, 1.5f});  // the bigger basket: rebuilt, still the same overlap
  frames(3);
  EXPECT_EQ(zoneLog.count("tenter"), 1);
  EXPECT_EQ(zoneLog.count("texit"), 0);
  basket.setLocalScale({0.4f, 0.4f});
  frames(3);
  EXPECT_EQ(zoneLog.count("tenter"), 1);
  // Also proves that rebuilding the shape left no gap: the stays run unbroken from the first enter
  // to the single exit.
  expectOneStayPerStep(zoneLog);
}

// Trigger zones on objects without a moving body rest after a while; whatever changes beside a
// resting zone, without a moving body taking part, must still reach it.
struct RestingZoneCase {
  const char* name;
  std::function<void(GameObject& zone, GameObject& peg)> change;
};

class RestingZones : public Physics, public ::testing::WithParamInterface<RestingZoneCase> {};

TEST_P(RestingZones, HearOfWhatAppearsBesideThem) {
  GameObject& zone = e.create("dot");
  zone.add<CircleShape>(0.05f).setTrigger(true);
  auto& zoneLog = zone.add<Recorder>();
  GameObject& p = peg({1, 0});
  // Two seconds without change give the zone time to come to rest; a change made earlier would not
  // test waking it.
  frames(200);  // both at rest, apart
  ASSERT_EQ(zoneLog.count("tenter"), 0);

  GetParam().change(zone, p);
  frames(2);
  EXPECT_EQ(zoneLog.count("tenter"), 1);
  EXPECT_EQ(zoneLog.count("tstay"), 1);
  frames(200);  // at rest again, overlapping
  // One stay from before plus one for each of the 200 steps, so resting must not silence an
  // overlap that still exists.
  EXPECT_EQ(zoneLog.count("tstay"), 201);
  zone.setPosition({-5, 0});
  frames(1);
  EXPECT_EQ(zoneLog.count("texit"), 1) << "and of leaving";
}

INSTANTIATE_TEST_SUITE_P(Physics, RestingZones,
                         ::testing::Values(RestingZoneCase{"PegMovedOntoIt",
                                                           [](GameObject&, GameObject& p) {
                                                             p.setPosition({0.1f, 0});
                                                           }},
                                           RestingZoneCase{"ZoneMovedOntoPeg",
                                                           [](GameObject& z, GameObject&) {
                                                             z.setPosition({0.9f, 0});
                                                           }},
                                           RestingZoneCase{"PegGrowsOverIt",
                                                           [](GameObject&, GameObject& p) {
                                                             p.setLocalScale({9, 9});
                                                           }},
                                           RestingZoneCase{"ZoneGrowsOverPeg",
                                                           [](GameObject& z, GameObject&) {
                                                             // A radius of 0.9 reaches past the peg's near side
                                                             // at 1 - 0.12 = 0.88. Here the shape changes while
                                                             // both objects keep their transforms.
                                                             z.get<CircleShape>()->setRadius(0.9f);
                                                           }},
                                           RestingZoneCase{"PegShownOverIt",
                                                           [](GameObject&, GameObject& p) {
                                                             // Moved while out of the world, so showing it has to
                                                             // bring it back at the new place and tell the
                                                             // resting zone.
                                                             p.setActive(false);
                                                             p.setPosition({0.1f, 0});
                                                             p.setActive(true);
                                                           }},
                                           RestingZoneCase{"NewPegOverIt",
                                                           [](GameObject& z, GameObject&) {
                                                             z.engine().create("new").add<CircleShape>(0.1f);
                                                           }}),
                         [](const auto& info) { return std::string(info.param.name); });

class BadShapes : public Physics, public ::testing::WithParamInterface<BadShape> {};

TEST_P(BadShapes, AreLeftOutWithOneClearError) {
  GameObject& o = e.create("broken");
  GetParam().add(o);
  // Five units away from the broken object, so its fall shows only whether the world keeps
  // stepping.
  GameObject& b = ball({5, 0});
  frames(20);
  EXPECT_FALSE(o.get<Shape>()->inWorld());
  int errors = 0;
  for (auto& l : e.log().entries())
    if (l.level == LogLevel::Error) {
      ++errors;
      EXPECT_NE(l.text.find("'broken'"), std::string::npos) << l.text;
      EXPECT_NE(l.text.find(o.get<Shape>()->kindName()), std::string::npos) << l.text;
      EXPECT_NE(l.text.find(GetParam().message), std::string::npos) << l.text;
    }
  // Twenty frames and still one error: a bad shape is reported once, not again on each step.
  EXPECT_EQ(errors, 1);
  EXPECT_LT(b.position().y, -0.1f) << "the rest of the world goes on";
}

// Each entry breaks one rule and names a fragment of the matching message. NaN has its own case
// because comparisons with it are false, so a plain test for a radius of zero or less would let it
// through.
INSTANTIATE_TEST_SUITE_P(
    Physics, BadShapes,
    ::testing::Values(BadShape{"ZeroRadius", [](GameObject& o) { o.add<CircleShape>(0.f); }, "radius"},
                      BadShape{"NanRadius", [](GameObject& o) { o.add<CircleShape>(std::nanf("")); },
                               "finite"},
                      BadShape{"FlatBox",
                               [](GameObject& o) {
                                 o.add<BoxShape>(Vec2{1, 0});
                               },
                               "no area"},
                      BadShape{"PolygonOfTwo",
                               [](GameObject& o) {
                                 o.add<PolygonShape>(std::vector<Vec2>{{0, 0}, {1, 0}});
                               },
                               "3 to 8"},
                      BadShape{"PolygonOnALine",
                               [](GameObject& o) {
                                 o.add<PolygonShape>(std::vector<Vec2>{{0, 0}, {1, 0}, {2, 0}});
                               },
                               "no area"},
                      BadShape{"PolygonOfNine",
                               [](GameObject& o) {
                                 std::vector<Vec2> p;
                                 // Nine points 40 degrees apart make a proper convex ring, so only
                                 // their number is wrong.
                                 for (int i = 0; i < 9; ++i) p.push_back(rotated({1, 0}, 40.f * i));
                                 o.add<PolygonShape>(p);
                               },
                               "3 to 8"},
                      BadShape{"EdgeOfOnePoint",
                               [](GameObject& o) {
                                 o.add<EdgeShape>(Vec2{1, 1}, Vec2{1, 1});
                               },
                               "too close"},
                      BadShape{"ChainWithRepeatedPoint",
                               [](GameObject& o) {
                                 // Points are counted from 0 in the message: the repeated pair
                                 // sits at indexes 1 and 2.
                                 o.add<ChainShape>(std::vector<Vec2>{{0, 0}, {1, 0}, {1, 0}, {2, 1}});
                               },
                               "points 1 and 2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
