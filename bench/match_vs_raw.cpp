// A whole headless bot match (boot, menu, tournament lobby, countdown, every shot to the end)
// against Box2D used directly on the same board for the same steps with the same balls, in
// one run. A first, untimed match records what the raw side needs: the board's solid shapes
// when the first ball flies, every physics step, and when each ball came and went with its
// pose and velocity; matches are deterministic, so the timed ones are the same match.
//
// The raw side is the plain board: pegs, walls, bouncers and baskets as static bodies of their
// own, as a game that takes hit pegs away needs them (the moving ones stand still), and the
// balls. ratio_one_body is the same against all of the board on a single static body. None of the helper
// bodies the game adds (the aiming dots, trigger zones) and none of the game around the physics. Each raw
// ball comes one step after the match's (it is seen after the step that made it) and then flies its own path,
// since raw pegs are never hit away; the work per step is the same kind.
//
// BM_ReplayedMatchOverRawPhysics takes the bot's planning out: the same match is recorded
// (--record) and replayed as a whole process (pegdrop verify), less the process's start-up
// (--headless --frames 1): the game alone against the same raw physics.
//
// Reported: match_ms (in the process, its start-up included), startup_ms (to the end of the
// first frame), raw_ms, ratio = (match - start-up) / raw (target: at most 2), ratio_one_body,
// matches per second on one core (from the processor time of the whole match), steps and balls.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/game_scenes.h"
#include "bench/child_run.h"
#include "platform/engine/engine.h"
#include "platform/host/options.h"
#include "platform/host/run.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shapes.h"

namespace {

struct Solid {
  pd::ShapeGeometry::Kind kind;
  std::vector<pd::Vec2> points;  // world space
  float radius = 0;
  float friction = 0, bounciness = 0;
};

struct BallLife {
  int64_t from = 0, to = -1;  // the raw ball exists before steps from .. to - 1
  pd::Vec2 position, velocity;
};

struct Recording {
  std::vector<Solid> board;
  std::vector<BallLife> balls;
  int64_t steps = 0;
  float dt = 1.f / 60;
  pd::Vec2 gravity{0, -9.81f};
  float ballRadius = 0.1f, ballDensity = 1, ballFriction = 0.2f, ballBounciness = 0.6f;
};

pd::Options matchOptions(int seed) {
  std::string s = std::to_string(seed);
  const char* argv[] = {"pegdrop", "--headless", "--bot", "--seed", s.c_str()};
  pd::Options o;
  pd::parseOptions(5, const_cast<char**>(argv), o);
  return o;
}

/// Watches a match from inside its physics steps, after the world's own step.
class Recorder : public pd::System {
 public:
  Recorder(pd::Engine& e, Recording& r) : e_(e), r_(r) {}
  void physicsStep(float dt) override {
    const int64_t step = r_.steps++;
    r_.dt = dt;
    std::map<uint64_t, pd::RigidBody*> now;
    for (pd::RigidBody* rb : e_.findAllComponents<pd::RigidBody>())
      if (rb->type() == pd::BodyType::Dynamic && rb->gameObject().compareTag("Ball"))
        now[rb->gameObject().id()] = rb;
    for (auto& [id, rb] : now) {
      if (seen_.count(id)) continue;
      if (r_.board.empty()) snapshot(*rb);
      seen_[id] = r_.balls.size();
      r_.balls.push_back({step + 1, -1, rb->gameObject().position(), rb->velocity()});
    }
    for (auto& [id, index] : seen_)
      if (!now.count(id) && r_.balls[index].to < 0) r_.balls[index].to = step + 1;
  }

 private:
  void snapshot(pd::RigidBody& ball) {
    r_.gravity = e_.service<pd::PhysicsWorld>()->gravity();
    if (auto* c = ball.gameObject().get<pd::CircleShape>()) {
      const pd::Vec2 s = ball.gameObject().lossyScale();
      r_.ballRadius = c->radius() * std::max(std::abs(s.x), std::abs(s.y));
      r_.ballDensity = c->density();
      r_.ballFriction = c->material().friction;
      r_.ballBounciness = c->material().bounciness;
    }
    for (pd::Shape* sh : e_.findAllComponents<pd::Shape>()) {
      if (sh->isTrigger() || !sh->inWorld()) continue;
      if (pd::RigidBody* rb = sh->attachedBody(); rb && rb->type() == pd::BodyType::Dynamic) continue;
      const pd::GameObject& o = sh->gameObject();
      const pd::ShapeGeometry g = sh->geometry();
      Solid s{g.kind, {}, 0, sh->material().friction, sh->material().bounciness};
      for (pd::Vec2 p : g.points) s.points.push_back(o.localToWorld(p));
      if (g.kind == pd::ShapeGeometry::Kind::Circle) {
        const pd::Vec2 sc = o.lossyScale();
        s.radius = g.radius * std::max(std::abs(sc.x), std::abs(sc.y));
      }
      if (g.kind == pd::ShapeGeometry::Kind::Chain && g.loop) s.points.push_back(s.points.front());
      r_.board.push_back(std::move(s));
    }
  }
  pd::Engine& e_;
  Recording& r_;
  std::map<uint64_t, size_t> seen_;
};

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

struct MatchTimes {
  double wallMs = 0, startupMs = 0, cpuMs = 0;
  int64_t steps = 0;
};

/// One whole match in this process, as the program runs it headless.
MatchTimes playMatch(int seed, Recording* record) {
  const pd::Options o = matchOptions(seed);
  const auto start = std::chrono::steady_clock::now();
  const double cpu0 = cpuMs();
  MatchTimes t;
  {
    pd::Engine engine;
    pd::prepareEngine(engine, o, pegdrop::registerGameScenes);
    engine.log().echoToStdout(false);
    std::optional<Recorder> recorder;
    if (record) engine.addSystem(&recorder.emplace(engine, *record));
    engine.loadSceneNow("Init");
    engine.frame({}, float(o.dt));
    t.startupMs = msSince(start);
    pd::runHeadless(engine, o);
    t.steps = engine.service<pd::PhysicsWorld>()->stepCount();
    if (record) engine.removeSystem(&*recorder);
  }
  t.wallMs = msSince(start);
  t.cpuMs = cpuMs() - cpu0;
  return t;
}

/// The recorded board and balls in Box2D, stepped as many times as the match stepped.
double rawMatch(const Recording& r, bool bodyPerPiece) {
  const auto start = std::chrono::steady_clock::now();
  b2World world(b2Vec2(r.gravity.x, r.gravity.y));
  b2BodyDef still;
  b2Body* whole = world.CreateBody(&still);
  for (const Solid& s : r.board) {
    b2Body* board = bodyPerPiece ? world.CreateBody(&still) : whole;
    b2FixtureDef fd;
    fd.friction = s.friction;
    fd.restitution = s.bounciness;
    b2CircleShape c;
    b2PolygonShape p;
    std::vector<b2Vec2> pts;
    for (pd::Vec2 v : s.points) pts.push_back({v.x, v.y});
    switch (s.kind) {
      case pd::ShapeGeometry::Kind::Circle:
        c.m_p = pts[0];
        c.m_radius = s.radius;
        fd.shape = &c;
        board->CreateFixture(&fd);
        break;
      case pd::ShapeGeometry::Kind::Polygon:
        p.Set(pts.data(), int(pts.size()));
        fd.shape = &p;
        board->CreateFixture(&fd);
        break;
      case pd::ShapeGeometry::Kind::Edge:
      case pd::ShapeGeometry::Kind::Chain:
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
          b2EdgeShape e;
          e.SetTwoSided(pts[i], pts[i + 1]);
          fd.shape = &e;
          board->CreateFixture(&fd);
        }
        break;
    }
  }
  // Balls by the step they come and go.
  std::multimap<int64_t, size_t> arrivals, departures;
  for (size_t i = 0; i < r.balls.size(); ++i) {
    arrivals.insert({r.balls[i].from, i});
    if (r.balls[i].to >= 0) departures.insert({r.balls[i].to, i});
  }
  std::vector<b2Body*> live(r.balls.size(), nullptr);
  for (int64_t step = 0; step < r.steps; ++step) {
    for (auto [it, end] = departures.equal_range(step); it != end; ++it)
      if (live[it->second]) world.DestroyBody(live[it->second]), live[it->second] = nullptr;
    for (auto [it, end] = arrivals.equal_range(step); it != end; ++it) {
      const BallLife& b = r.balls[it->second];
      b2BodyDef d;
      d.type = b2_dynamicBody;
      d.bullet = true;
      d.position.Set(b.position.x, b.position.y);
      d.linearVelocity.Set(b.velocity.x, b.velocity.y);
      b2Body* body = world.CreateBody(&d);
      b2CircleShape c;
      c.m_radius = r.ballRadius;
      b2FixtureDef fd;
      fd.shape = &c;
      fd.density = r.ballDensity;
      fd.friction = r.ballFriction;
      fd.restitution = r.ballBounciness;
      body->CreateFixture(&fd);
      live[it->second] = body;
    }
    world.Step(r.dt, 8, 3);
  }
  return msSince(start);
}

const Recording& recordingFor(int seed) {
  static std::map<int, Recording> done;
  auto it = done.find(seed);
  if (it != done.end()) return it->second;
  Recording& r = done[seed];
  playMatch(seed, &r);
  return r;
}

void BM_MatchOverRawPhysics(benchmark::State& state) {
  const int seed = int(state.range(0));
  const Recording& rec = recordingFor(seed);
  double match = 0, startup = 0, cpu = 0, raw = 0, rawOneBody = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    const MatchTimes m = playMatch(seed, nullptr);
    match += m.wallMs, startup += m.startupMs, cpu += m.cpuMs, steps = m.steps;
    raw += rawMatch(rec, true);
    rawOneBody += rawMatch(rec, false);
  }
  const double n = double(state.iterations());
  state.counters["match_ms"] = match / n;
  state.counters["startup_ms"] = startup / n;
  state.counters["raw_ms"] = raw / n;
  state.counters["ratio"] = (match - startup) / raw;
  state.counters["ratio_one_body"] = (match - startup) / rawOneBody;
  state.counters["matches_per_s_one_core"] = 1e3 * n / cpu;
  state.counters["steps"] = double(steps);
  state.counters["recorded_steps"] = double(rec.steps);
  state.counters["balls"] = double(rec.balls.size());
  if (steps != rec.steps) state.SkipWithError("the timed match is not the recorded one");
}
BENCHMARK(BM_MatchOverRawPhysics)->Arg(4)->Arg(1)->Arg(9)->Iterations(5)->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_ReplayedMatchOverRawPhysics(benchmark::State& state) {
  const int seed = int(state.range(0));
  const Recording& rec = recordingFor(seed);
  const std::string file =
      (std::filesystem::temp_directory_path() / ("pegdrop-bench-match-" + std::to_string(seed) + ".txt"))
          .string();
  const std::string s = std::to_string(seed);
  if (!pdbench::runChild({PEGDROP_BINARY, "--headless", "--bot", "--seed", s, "--record", file}).ok) {
    state.SkipWithError("the match could not be recorded");
    return;
  }
  const std::vector<std::string> replay = {PEGDROP_BINARY, "verify", file};
  const std::vector<std::string> start = {PEGDROP_BINARY, "--headless", "--frames", "1"};
  for (auto _ : state) {
    std::vector<double> match, startup, raw;
    for (int i = 0; i < 7; ++i) {
      const pdbench::ChildRun m = pdbench::runChild(replay), st = pdbench::runChild(start);
      if (!m.ok || !st.ok) {
        state.SkipWithError("the replay did not verify");
        return;
      }
      match.push_back(m.cpuMs), startup.push_back(st.cpuMs), raw.push_back(rawMatch(rec, true));
    }
    state.counters["replay_cpu_ms"] = median(match);
    state.counters["startup_cpu_ms"] = median(startup);
    state.counters["raw_ms"] = median(raw);
    state.counters["ratio"] = (median(match) - median(startup)) / median(raw);
    state.counters["replays_per_s_one_core"] = 1e3 / median(match);
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_ReplayedMatchOverRawPhysics)
    ->Arg(4)
    ->Arg(1)
    ->Arg(9)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
