// The physics wrapper as a match uses it, against Box2D used directly on the same bodies: 120
// round pegs, 4 walls, 1 or 4 balls and the 35 trigger dots of the aiming preview, 9,000 steps of
// 0.01 s each. The dots follow the turning cannon while the player aims (the first 60 steps of
// every 400) and rest where they were during the flight. On the raw side each dot is what the
// wrapper makes of it: a sensor on a weightless dynamic body, moved, woken for its step and put
// to sleep after it; the wrapper side also hands out the dots' reports, each keeping whether it
// overlaps something. BM_WrapperOverRaw times both in one iteration and reports the ratio: what
// the wrapper costs over the Box2D work of the same world; BM_RawBallsOnly is the floor without
// the dots.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shapes.h"

namespace {

constexpr int kSteps = 9000;
constexpr float kDt = 0.01f;
constexpr int kDots = 35;
constexpr float kDotRadius = 0.05f;
constexpr float kFriction = pd::PhysicsMaterial{}.friction;  // of the pegs and walls

struct Layout {
  std::vector<pd::Vec2> pegs;
  pd::Vec2 walls[4][2] = {
      {{0, -5.2f}, {6, 0.4f}}, {{0, 5.2f}, {6, 0.4f}}, {{-3.2f, 0}, {0.4f, 10}}, {{3.2f, 0}, {0.4f, 10}}};
  Layout() {
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col < 12; ++col)
        pegs.push_back({-2.75f + 0.5f * col + (row % 2) * 0.2f, 3.f - 0.75f * row});
  }
};

/// Where ball i starts after respawn r, and with what velocity.
pd::Vec2 ballStart(int i, int r) {
  return {-2.f + 1.3f * i + 0.11f * (r % 7), 4.5f};
}
pd::Vec2 ballVelocity(int i, int r) {
  return {1.5f - 0.8f * i + 0.3f * (r % 5), -2.f};
}

/// The preview's dots along the launch curve of a cannon that sweeps slowly.
pd::Vec2 dotAt(int dot, int step) {
  const float angle = -90.f + 70.f * std::sin(step * 0.002f);
  const pd::Vec2 dir = pd::rotated({1, 0}, angle);
  const float t = dot * 0.017f;
  return pd::Vec2{0, 4.6f} + dir * (8.f * t) + pd::Vec2{0, -9.81f} * (0.5f * t * t);
}

constexpr int kRespawnEvery = 400;
constexpr int kAimSteps = 60;  // of each kRespawnEvery: the dots move, then rest

// --- Box2D directly --------------------------------------------------------------------------

struct RawBoard {
  b2World world{b2Vec2(0, -9.81f)};
  std::vector<b2Body*> balls, dots;

  explicit RawBoard(int ballCount, bool withDots = true) {
    Layout l;
    for (pd::Vec2 p : l.pegs) {
      b2BodyDef d;
      d.position.Set(p.x, p.y);
      b2CircleShape c;
      c.m_radius = 0.12f;
      b2FixtureDef fd;
      fd.shape = &c;
      fd.friction = kFriction;
      world.CreateBody(&d)->CreateFixture(&fd);
    }
    for (auto& w : l.walls) {
      b2BodyDef d;
      d.position.Set(w[0].x, w[0].y);
      b2PolygonShape s;
      s.SetAsBox(w[1].x / 2, w[1].y / 2);
      b2FixtureDef fd;
      fd.shape = &s;
      fd.friction = kFriction;
      world.CreateBody(&d)->CreateFixture(&fd);
    }
    for (int i = 0; i < ballCount; ++i) {
      b2BodyDef d;
      d.type = b2_dynamicBody;
      d.bullet = true;
      b2Body* b = world.CreateBody(&d);
      b2CircleShape c;
      c.m_radius = 0.1f;
      b2FixtureDef fd;
      fd.shape = &c;
      fd.density = 1;
      fd.restitution = 0.6f;
      fd.friction = 0.2f;
      b->CreateFixture(&fd);
      balls.push_back(b);
    }
    for (int i = 0; withDots && i < kDots; ++i) {
      b2BodyDef d;
      d.type = b2_dynamicBody;
      d.gravityScale = 0;
      b2Body* b = world.CreateBody(&d);
      b2CircleShape c;
      c.m_radius = kDotRadius;
      b2FixtureDef fd;
      fd.shape = &c;
      fd.isSensor = true;
      fd.filter.groupIndex = -1;
      b->CreateFixture(&fd);
      dots.push_back(b);
    }
  }
  void run() {
    for (int s = 0; s < kSteps; ++s) {
      if (s % kRespawnEvery == 0)
        for (int i = 0; i < int(balls.size()); ++i) {
          pd::Vec2 p = ballStart(i, s / kRespawnEvery), v = ballVelocity(i, s / kRespawnEvery);
          balls[i]->SetTransform({p.x, p.y}, 0);
          balls[i]->SetLinearVelocity({v.x, v.y});
          balls[i]->SetAwake(true);
        }
      const bool aiming = s % kRespawnEvery < kAimSteps;
      if (aiming)
        for (int i = 0; i < int(dots.size()); ++i) {
          const pd::Vec2 p = dotAt(i, s);
          dots[i]->SetTransform({p.x, p.y}, 0);
          dots[i]->SetAwake(true);
        }
      world.Step(kDt, 8, 3);
      if (aiming)
        for (b2Body* d : dots) d->SetAwake(false);
    }
  }
};

// --- the wrapper -----------------------------------------------------------------------------

/// What the preview's dot does with its reports: remembers whether it overlaps something.
struct Dot : pd::Component {
  bool inContact = false;
  void onTriggerEnter(pd::GameObject&) override { inContact = true; }
  void onTriggerStay(pd::GameObject&) override { inContact = true; }
  void onTriggerExit(pd::GameObject&) override { inContact = false; }
};

struct WrappedBoard {
  pd::Engine engine;
  pd::PhysicsWorld& world = pd::installPhysics(engine);
  std::vector<pd::GameObject*> balls, dots;
  std::vector<Dot*> dotParts;

  explicit WrappedBoard(int ballCount) {
    Layout l;
    pd::GameObject& level = engine.create("level");
    for (pd::Vec2 p : l.pegs) {
      pd::GameObject& o = level.createChild("peg");
      o.setPosition(p);
      o.add<pd::CircleShape>(0.12f);
    }
    for (auto& w : l.walls) {
      pd::GameObject& o = level.createChild("wall");
      o.setPosition(w[0]);
      o.add<pd::BoxShape>(w[1]);
    }
    for (int i = 0; i < ballCount; ++i) {
      pd::GameObject& o = engine.create("ball");
      o.add<pd::RigidBody>().setContinuous(true);
      o.add<pd::CircleShape>(0.1f).setMaterial({0.6f, 0.2f});
      balls.push_back(&o);
    }
    pd::GameObject& parent = engine.create("points");
    for (int i = 0; i < kDots; ++i) {
      pd::GameObject& o = parent.createChild("dot");
      auto& s = o.add<pd::CircleShape>(kDotRadius);
      s.setTrigger(true);
      s.setFilter({.group = -1});
      dotParts.push_back(&o.add<Dot>());
      dots.push_back(&o);
    }
  }
  void run() {
    for (int s = 0; s < kSteps; ++s) {
      if (s % kRespawnEvery == 0)
        for (int i = 0; i < int(balls.size()); ++i) {
          balls[i]->setPosition(ballStart(i, s / kRespawnEvery));
          balls[i]->setRotation(0);
          balls[i]->get<pd::RigidBody>()->setVelocity(ballVelocity(i, s / kRespawnEvery));
        }
      if (s % kRespawnEvery < kAimSteps)
        for (int i = 0; i < kDots; ++i) dots[i]->setPosition(dotAt(i, s));
      world.physicsStep(kDt);
      int overlapping = 0;
      for (Dot* d : dotParts) overlapping += d->inContact;
      benchmark::DoNotOptimize(overlapping);
    }
  }
};

template <class Board, class... Args>
double timeRun(Args... args) {
  Board b(args...);
  auto start = std::chrono::steady_clock::now();
  b.run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_Raw(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    RawBoard b(int(state.range(0)));
    state.ResumeTiming();
    b.run();
  }
}
BENCHMARK(BM_Raw)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_RawBallsOnly(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    RawBoard b(int(state.range(0)), false);
    state.ResumeTiming();
    b.run();
  }
}
BENCHMARK(BM_RawBallsOnly)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_Wrapper(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    WrappedBoard b(int(state.range(0)));
    state.ResumeTiming();
    b.run();
  }
}
BENCHMARK(BM_Wrapper)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_WrapperOverRaw(benchmark::State& state) {
  double raw = 0, ballsOnly = 0, wrapped = 0;
  for (auto _ : state) {
    raw += timeRun<RawBoard>(int(state.range(0)), true);
    ballsOnly += timeRun<RawBoard>(int(state.range(0)), false);
    wrapped += timeRun<WrappedBoard>(int(state.range(0)));
  }
  state.counters["raw_ms"] = raw / state.iterations();
  state.counters["raw_balls_only_ms"] = ballsOnly / state.iterations();
  state.counters["wrapper_ms"] = wrapped / state.iterations();
  state.counters["ratio"] = wrapped / raw;
  state.counters["ratio_balls_only"] = wrapped / ballsOnly;
}
BENCHMARK(BM_WrapperOverRaw)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
