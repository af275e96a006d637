// A whole headless bot match (boot, menu, tournament lobby, countdown, every shot to the end)
// against Box2D used directly on the same world for the same steps with the same balls. A first,
// untimed match records the raw side: after every physics step, each body of the game's Box2D
// world (pegs, walls, bouncers, baskets, the balls, and the trigger zones of the aiming dots and
// baskets on their carrier bodies), when it came and went, when the game moved it and when it
// put it to sleep. The raw world replays those changes and lets its balls fly their own paths
// (each comes one step after the match's: it is seen after the step that made it). Matches are
// deterministic, so the timed ones are the same match.
//
// Two raw sides: the whole world (raw_*, ratio), and the floor of the ball's contacts: only the
// bodies a ball can touch, without any sensor (raw_ball_contacts_*, ratio_ball_contacts).
//
// BM_ReplayedMatchOverRawPhysics takes the bot's planning out: the same match is recorded
// (--record) and replayed as a whole process (pegdrop verify), less the process's start-up
// (--headless --frames 1): the game alone against the same raw physics, by processor time.
// BM_ReplayInstructionsOverRaw counts the same by instructions under callgrind over the matches
// of 16 seeds (the replay and start-up as processes, the raw side inside rawMatch only).
//
// Reported: ratio = (replay - start-up) / raw (target: at most 2), ball_step_share (the steps with a
// ball in flight), steps and balls; for a match in this process also match_ms, startup_ms and
// matches per second on one core.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_scenes.h"
#include "bench/child_run.h"
#include "platform/engine/engine.h"
#include "platform/host/options.h"
#include "platform/host/run.h"
#include "platform/physics/physics_world.h"
// The game's own Box2D world, to step the same bodies beside it.
#include "platform/physics/world_impl.h"

namespace {

// --- what the raw side steps: the game's Box2D world, step by step -------------------------------

/// A fixture as Box2D holds it.
struct Part {
  b2Shape::Type type = b2Shape::e_circle;
  int count = 0;  // polygon vertices, 2 for an edge, 1 for a circle (its centre)
  b2Vec2 points[b2_maxPolygonVertices] = {};
  b2Vec2 normals[b2_maxPolygonVertices] = {};
  b2Vec2 centroid{0, 0};
  float radius = 0;
  bool sensor = false;
  uint16_t category = 1, mask = 0xFFFF;
  int16_t group = 0;
  float density = 0, friction = 0, restitution = 0;
  bool operator==(const Part& o) const {
    if (type != o.type || count != o.count || radius != o.radius || sensor != o.sensor || category != o.category ||
        mask != o.mask || group != o.group || density != o.density || friction != o.friction ||
        restitution != o.restitution)
      return false;
    for (int i = 0; i < count; ++i)
      if (!(points[i] == o.points[i])) return false;
    return true;
  }
};

/// One body from when it came to when it went (or changed its fixtures, which makes a new one).
struct BodyLife {
  int64_t from = 0, to = -1;  // exists in the raw steps from .. to - 1
  b2BodyType type = b2_staticBody;
  bool bullet = false, fixedRotation = false, flies = false;
  float gravityScale = 1, linearDamping = 0, angle = 0, spin = 0;
  b2Vec2 position{0, 0}, velocity{0, 0};
  std::vector<Part> parts;  // in the body's fixture list order
  bool solid() const {
    return std::any_of(parts.begin(), parts.end(), [](const Part& p) { return !p.sensor; });
  }
};

/// A body the game moved (the basket, the aiming dots, a moving peg), before that step.
struct Teleport {
  int64_t step;
  uint32_t body;
  b2Vec2 position;
  float angle;
};
/// A body the game put to sleep after that step (a trigger zone at rest).
struct Sleep {
  int64_t step;
  uint32_t body;
};

struct Recording {
  std::vector<BodyLife> bodies;  // by the step they come
  std::vector<Teleport> moves;   // by step
  std::vector<Sleep> sleeps;     // by step
  int64_t steps = 0;
  float dt = 1.f / 60;
  b2Vec2 gravity{0, -9.81f};
  int velocityIterations = 8, positionIterations = 3;
  int64_t ballSteps = 0;  // steps with at least one ball in flight
  size_t balls() const {
    return size_t(std::count_if(bodies.begin(), bodies.end(), [](const BodyLife& b) { return b.flies; }));
  }
};

pd::Options matchOptions(int seed) {
  std::string s = std::to_string(seed);
  const char* argv[] = {"pegdrop", "--headless", "--bot", "--seed", s.c_str()};
  pd::Options o;
  pd::parseOptions(5, const_cast<char**>(argv), o);
  return o;
}

std::vector<Part> partsOf(b2Body& b) {
  std::vector<Part> out;
  for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
    Part p;
    p.type = f->GetType();
    const b2Shape* sh = f->GetShape();
    p.radius = sh->m_radius;
    switch (p.type) {
      case b2Shape::e_circle:
        p.count = 1;
        p.points[0] = static_cast<const b2CircleShape*>(sh)->m_p;
        break;
      case b2Shape::e_polygon: {
        const auto* poly = static_cast<const b2PolygonShape*>(sh);
        p.count = poly->m_count;
        std::copy(poly->m_vertices, poly->m_vertices + p.count, p.points);
        std::copy(poly->m_normals, poly->m_normals + p.count, p.normals);
        p.centroid = poly->m_centroid;
        break;
      }
      case b2Shape::e_edge:
        p.count = 2;
        p.points[0] = static_cast<const b2EdgeShape*>(sh)->m_vertex1;
        p.points[1] = static_cast<const b2EdgeShape*>(sh)->m_vertex2;
        break;
      default:  // the game makes no chains: it builds them of edges
        break;
    }
    p.sensor = f->IsSensor();
    p.category = f->GetFilterData().categoryBits;
    p.mask = f->GetFilterData().maskBits;
    p.group = f->GetFilterData().groupIndex;
    p.density = f->GetDensity();
    p.friction = f->GetFriction();
    p.restitution = f->GetRestitution();
    out.push_back(p);
  }
  return out;
}

/// Watches a match from inside its physics steps, after the world's own step, and writes down
/// every change of its Box2D world that the solver did not make itself. What is seen after the
/// match's step k applies before the raw step k + 1 (after it, for a sleep): a body the match
/// made in a frame comes to the raw world after its first step, as its ball does.
class Recorder : public pd::System {
 public:
  Recorder(pd::Engine& e, Recording& r) : e_(e), r_(r) {}
  void physicsStep(float dt) override {
    const int64_t k = r_.steps++;
    r_.dt = dt;
    pd::physics_detail::WorldImpl& impl = e_.service<pd::PhysicsWorld>()->impl();
    r_.gravity = impl.world.GetGravity();
    r_.velocityIterations = impl.velocityIterations;
    r_.positionIterations = impl.positionIterations;
    const int64_t next = k + 1;
    std::map<b2Body*, Seen> now;
    bool ballInFlight = false;
    for (b2Body* b = impl.world.GetBodyList(); b; b = b->GetNext()) {
      if (!b->IsEnabled()) continue;  // out of the world until enabled again: a body of its own then
      std::vector<Part> parts = partsOf(*b);
      auto it = seen_.find(b);
      if (it != seen_.end() && (r_.bodies[it->second.index].parts != parts ||
                                r_.bodies[it->second.index].type != b->GetType())) {
        r_.bodies[it->second.index].to = next;
        seen_.erase(it);
        it = seen_.end();
      }
      Seen s;
      bool fresh = false;
      if (it == seen_.end()) {
        fresh = true;
        BodyLife life;
        life.from = next;
        life.type = b->GetType();
        life.bullet = b->IsBullet();
        life.fixedRotation = b->IsFixedRotation();
        life.gravityScale = b->GetGravityScale();
        life.linearDamping = b->GetLinearDamping();
        life.position = b->GetPosition();
        life.angle = b->GetAngle();
        life.velocity = b->GetLinearVelocity();
        life.spin = b->GetAngularVelocity();
        life.parts = std::move(parts);
        // Moved by the solver: a dynamic body that is more than a carrier of trigger zones.
        life.flies = life.type == b2_dynamicBody && life.solid();
        s.index = uint32_t(r_.bodies.size());
        r_.bodies.push_back(std::move(life));
      } else {
        s = it->second;
      }
      const BodyLife& life = r_.bodies[s.index];
      ballInFlight = ballInFlight || (life.flies && b->IsEnabled());
      if (!life.flies) {
        const bool moved = !fresh && (!(b->GetPosition() == s.position) || b->GetAngle() != s.angle);
        if (moved) r_.moves.push_back({next, s.index, b->GetPosition(), b->GetAngle()});
        if (life.type == b2_dynamicBody && !b->IsAwake() && (fresh || moved || s.awake)) r_.sleeps.push_back({next, s.index});
      }
      s.position = b->GetPosition();
      s.angle = b->GetAngle();
      s.awake = b->IsAwake();
      now[b] = s;
    }
    for (auto& [b, s] : seen_)
      if (!now.count(b)) r_.bodies[s.index].to = next;
    seen_ = std::move(now);
    r_.ballSteps += ballInFlight;
  }

 private:
  struct Seen {
    uint32_t index = 0;
    b2Vec2 position{0, 0};
    float angle = 0;
    bool awake = true;
  };
  pd::Engine& e_;
  Recording& r_;
  std::map<b2Body*, Seen> seen_;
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

b2Body* makeBody(b2World& world, const BodyLife& life, bool zones) {
  b2BodyDef d;
  d.type = life.type;
  d.position = life.position;
  d.angle = life.angle;
  d.linearVelocity = life.velocity;
  d.angularVelocity = life.spin;
  d.bullet = life.bullet;
  d.fixedRotation = life.fixedRotation;
  d.gravityScale = life.gravityScale;
  d.linearDamping = life.linearDamping;
  b2Body* body = world.CreateBody(&d);
  // Made last first: Box2D lists a body's fixtures newest first, as the game's are listed.
  for (auto it = life.parts.rbegin(); it != life.parts.rend(); ++it) {
    const Part& p = *it;
    if (p.sensor && !zones) continue;
    b2FixtureDef fd;
    fd.isSensor = p.sensor;
    fd.filter.categoryBits = p.category;
    fd.filter.maskBits = p.mask;
    fd.filter.groupIndex = p.group;
    fd.density = p.density;
    fd.friction = p.friction;
    fd.restitution = p.restitution;
    b2CircleShape c;
    b2PolygonShape poly;
    b2EdgeShape e;
    switch (p.type) {
      case b2Shape::e_circle:
        c.m_p = p.points[0];
        c.m_radius = p.radius;
        fd.shape = &c;
        break;
      case b2Shape::e_polygon:
        poly.m_count = p.count;
        std::copy(p.points, p.points + p.count, poly.m_vertices);
        std::copy(p.normals, p.normals + p.count, poly.m_normals);
        poly.m_centroid = p.centroid;
        poly.m_radius = p.radius;
        fd.shape = &poly;
        break;
      default:
        e.SetTwoSided(p.points[0], p.points[1]);
        fd.shape = &e;
        break;
    }
    body->CreateFixture(&fd);
  }
  return body;
}

/// The recorded world in Box2D, stepped as many times as the match stepped, with its bodies
/// coming, going, moved and put to sleep as the match did; its balls fly their own paths.
/// zones: with the sensors and their carriers (the game's whole world); without, only what a
/// ball can touch (the floor of the ball's contacts).
[[gnu::noinline]] double rawMatch(const Recording& r, bool zones) {
  // Which bodies take part, and when each goes, before the clock starts.
  std::vector<char> in(r.bodies.size());
  std::vector<std::pair<int64_t, uint32_t>> ends;
  for (size_t i = 0; i < r.bodies.size(); ++i) {
    in[i] = zones || r.bodies[i].solid();
    if (in[i] && r.bodies[i].to >= 0) ends.push_back({r.bodies[i].to, uint32_t(i)});
  }
  std::sort(ends.begin(), ends.end());
  const auto start = std::chrono::steady_clock::now();
  b2World world(r.gravity);
  std::vector<b2Body*> live(r.bodies.size(), nullptr);
  size_t arrive = 0, end = 0, move = 0, sleep = 0;
  for (int64_t step = 0; step < r.steps; ++step) {
    for (; end < ends.size() && ends[end].first <= step; ++end)
      if (b2Body*& b = live[ends[end].second]) world.DestroyBody(b), b = nullptr;
    for (; arrive < r.bodies.size() && r.bodies[arrive].from <= step; ++arrive)
      if (in[arrive] && (r.bodies[arrive].to < 0 || r.bodies[arrive].to > step))
        live[arrive] = makeBody(world, r.bodies[arrive], zones);
    for (; move < r.moves.size() && r.moves[move].step <= step; ++move)
      if (b2Body* b = live[r.moves[move].body]) {
        b->SetTransform(r.moves[move].position, r.moves[move].angle);
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
      }
    world.Step(r.dt, r.velocityIterations, r.positionIterations);
    for (; sleep < r.sleeps.size() && r.sleeps[sleep].step <= step; ++sleep)
      if (b2Body* b = live[r.sleeps[sleep].body]) b->SetAwake(false);
  }
  return msSince(start);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

const Recording& recordingFor(int seed) {
  static std::map<int, Recording> done;
  auto it = done.find(seed);
  if (it != done.end()) return it->second;
  Recording& r = done[seed];
  playMatch(seed, &r);
  return r;
}

/// The figures of both raw sides against a match's cost without its start-up.
void rawCounters(benchmark::State& state, const Recording& rec, double gameMs, const std::vector<double>& world,
                 const std::vector<double>& contacts) {
  state.counters["raw_ms"] = median(world);
  state.counters["raw_ball_contacts_ms"] = median(contacts);
  state.counters["ratio"] = gameMs / median(world);
  state.counters["ratio_ball_contacts"] = gameMs / median(contacts);
  state.counters["steps"] = double(rec.steps);
  state.counters["ball_step_share"] = double(rec.ballSteps) / double(std::max<int64_t>(1, rec.steps));
  state.counters["balls"] = double(rec.balls());
}

void BM_MatchOverRawPhysics(benchmark::State& state) {
  const int seed = int(state.range(0));
  const Recording& rec = recordingFor(seed);
  std::vector<double> match, startup, cpu, world, contacts;
  int64_t steps = 0;
  for (auto _ : state) {
    const MatchTimes m = playMatch(seed, nullptr);
    match.push_back(m.wallMs), startup.push_back(m.startupMs), cpu.push_back(m.cpuMs), steps = m.steps;
    world.push_back(rawMatch(rec, true));
    contacts.push_back(rawMatch(rec, false));
  }
  state.counters["match_ms"] = median(match);
  state.counters["startup_ms"] = median(startup);
  rawCounters(state, rec, median(match) - median(startup), world, contacts);
  state.counters["matches_per_s_one_core"] = 1e3 / median(cpu);
  if (steps != rec.steps) state.SkipWithError("the timed match is not the recorded one");
}
BENCHMARK(BM_MatchOverRawPhysics)->Arg(4)->Arg(1)->Arg(9)->Iterations(5)->Unit(benchmark::kMillisecond);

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
    std::vector<double> match, startup, world, contacts;
    for (int i = 0; i < 7; ++i) {
      const pdbench::ChildRun m = pdbench::runChild(replay), st = pdbench::runChild(start);
      if (!m.ok || !st.ok) {
        state.SkipWithError("the replay did not verify");
        return;
      }
      match.push_back(m.cpuMs), startup.push_back(st.cpuMs);
      world.push_back(rawMatch(rec, true)), contacts.push_back(rawMatch(rec, false));
    }
    state.counters["replay_cpu_ms"] = median(match);
    state.counters["startup_cpu_ms"] = median(startup);
    rawCounters(state, rec, median(match) - median(startup), world, contacts);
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


// --- by instructions, under callgrind ---------------------------------------------------------

template <class T>
void put(std::FILE* f, const T& v) {
  std::fwrite(&v, sizeof v, 1, f);
}
template <class T>
void putAll(std::FILE* f, const std::vector<T>& v) {
  put(f, v.size());
  if (!v.empty()) std::fwrite(v.data(), sizeof(T), v.size(), f);
}
template <class T>
bool get(std::FILE* f, T& v) {
  return std::fread(&v, sizeof v, 1, f) == 1;
}
template <class T>
bool getAll(std::FILE* f, std::vector<T>& v) {
  size_t n = 0;
  if (!get(f, n) || n > (size_t(1) << 24)) return false;
  v.resize(n);
  return n == 0 || std::fread(v.data(), sizeof(T), n, f) == n;
}

bool writeRecording(const Recording& r, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  put(f, r.steps), put(f, r.dt), put(f, r.gravity), put(f, r.velocityIterations), put(f, r.positionIterations);
  put(f, r.bodies.size());
  for (const BodyLife& b : r.bodies) {
    put(f, b.from), put(f, b.to), put(f, b.type), put(f, b.bullet), put(f, b.fixedRotation), put(f, b.flies);
    put(f, b.gravityScale), put(f, b.linearDamping), put(f, b.angle), put(f, b.spin), put(f, b.position);
    put(f, b.velocity), putAll(f, b.parts);
  }
  putAll(f, r.moves), putAll(f, r.sleeps);
  return std::fclose(f) == 0;
}

std::optional<Recording> readRecording(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  Recording r;
  size_t bodies = 0;
  bool ok = get(f, r.steps) && get(f, r.dt) && get(f, r.gravity) && get(f, r.velocityIterations) &&
            get(f, r.positionIterations) && get(f, bodies) && bodies < (size_t(1) << 20);
  for (size_t i = 0; ok && i < bodies; ++i) {
    BodyLife b;
    ok = get(f, b.from) && get(f, b.to) && get(f, b.type) && get(f, b.bullet) && get(f, b.fixedRotation) &&
         get(f, b.flies) && get(f, b.gravityScale) && get(f, b.linearDamping) && get(f, b.angle) && get(f, b.spin) &&
         get(f, b.position) && get(f, b.velocity) && getAll(f, b.parts);
    r.bodies.push_back(std::move(b));
  }
  ok = ok && getAll(f, r.moves) && getAll(f, r.sleeps);
  std::fclose(f);
  if (!ok) return std::nullopt;
  return r;
}

// A child run of this program steps a written recording's raw side, and nothing else is counted
// in it: BM_RawFromFile is there only when the environment names the recording.
constexpr const char* kRawFileVariable = "PEGDROP_BENCH_RAW_RECORDING";
constexpr const char* kRawZonesVariable = "PEGDROP_BENCH_RAW_ZONES";

void BM_RawFromFile(benchmark::State& state) {
  const std::optional<Recording> rec = readRecording(std::getenv(kRawFileVariable));
  const char* zones = std::getenv(kRawZonesVariable);
  if (!rec) {
    state.SkipWithError("the recording cannot be read");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(rawMatch(*rec, zones && std::string(zones) == "1"));
}
const bool kRawFromFile =
    std::getenv(kRawFileVariable) &&
    benchmark::RegisterBenchmark("BM_RawFromFile", BM_RawFromFile)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The program that counts instructions, when it is installed.
std::string valgrindProgram() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && std::filesystem::exists(d + "/valgrind")) return d + "/valgrind";
  return {};
}

/// A child run under callgrind; only within functions matching collectOnly when one is given.
struct Counted {
  pid_t pid = -1;
  std::string errors;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

Counted startCounted(const std::string& valgrind, std::vector<std::string> command, const std::string& collectOnly,
                     const std::string& errors) {
  std::vector<std::string> args = {valgrind, "--tool=callgrind", "--callgrind-out-file=/dev/null"};
  if (!collectOnly.empty()) args.push_back("--toggle-collect=" + collectOnly);
  args.insert(args.end(), command.begin(), command.end());
  Counted c;
  c.errors = errors;
  c.pid = pdbench::startChild(args, errors);
  return c;
}

/// Its instructions, from callgrind's summary line "Collected : N".
std::optional<double> finishCounted(const Counted& c) {
  const pdbench::ChildRun r = pdbench::finishChild(c.pid, c.start);
  std::ifstream in(c.errors);
  std::optional<double> n;
  for (std::string line; std::getline(in, line);)
    if (auto at = line.find("Collected : "); at != std::string::npos) n = std::atof(line.c_str() + at + 12);
  std::filesystem::remove(c.errors);
  if (!r.ok) return std::nullopt;
  return n;
}

// The replay after its start-up against both raw sides by instructions, over the bot matches of
// seeds 1 to 16: median, smallest and largest ratio. Skipped without valgrind.
void BM_ReplayInstructionsOverRaw(benchmark::State& state) {
  const std::string valgrind = valgrindProgram();
  if (valgrind.empty()) {
    state.SkipWithError("valgrind is not installed: the ratio by time is BM_ReplayedMatchOverRawPhysics's");
    return;
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  auto temp = [&](const std::string& name) { return (dir / ("pegdrop-bench-" + name)).string(); };
  for (auto _ : state) {
    const Counted start = startCounted(valgrind, {PEGDROP_BINARY, "--headless", "--frames", "1"}, "", temp("start.err"));
    const std::optional<double> startup = finishCounted(start);
    if (!startup) {
      state.SkipWithError("the start-up could not be counted");
      return;
    }
    std::vector<double> game, world, contacts, ratio, ratioContacts;
    for (int seed = 1; seed <= 16; ++seed) {
      const std::string s = std::to_string(seed), match = temp("match-" + s + ".txt"), raw = temp("raw-" + s + ".bin");
      if (!pdbench::runChild({PEGDROP_BINARY, "--headless", "--bot", "--seed", s, "--record", match}).ok ||
          !writeRecording(recordingFor(seed), raw)) {
        state.SkipWithError("the match could not be recorded");
        return;
      }
      const Counted replay = startCounted(valgrind, {PEGDROP_BINARY, "verify", match}, "", temp("replay.err"));
      setenv(kRawFileVariable, raw.c_str(), 1);
      setenv(kRawZonesVariable, "1", 1);
      const Counted whole = startCounted(valgrind, {self, "--benchmark_filter=BM_RawFromFile"}, "*rawMatch*",
                                         temp("raw-world.err"));
      setenv(kRawZonesVariable, "0", 1);
      const Counted ball = startCounted(valgrind, {self, "--benchmark_filter=BM_RawFromFile"}, "*rawMatch*",
                                        temp("raw-contacts.err"));
      unsetenv(kRawFileVariable);
      unsetenv(kRawZonesVariable);
      const std::optional<double> g = finishCounted(replay), w = finishCounted(whole), c = finishCounted(ball);
      std::filesystem::remove(match);
      std::filesystem::remove(raw);
      if (!g || !w || !c || *w <= 0 || *c <= 0) {
        state.SkipWithError("a run could not be counted");
        return;
      }
      game.push_back(*g - *startup), world.push_back(*w), contacts.push_back(*c);
      ratio.push_back(game.back() / *w), ratioContacts.push_back(game.back() / *c);
    }
    state.counters["replay_minus_startup_Minstr"] = median(game) / 1e6;
    state.counters["startup_Minstr"] = *startup / 1e6;
    state.counters["raw_Minstr"] = median(world) / 1e6;
    state.counters["raw_ball_contacts_Minstr"] = median(contacts) / 1e6;
    state.counters["ratio"] = median(ratio);
    state.counters["ratio_min"] = *std::min_element(ratio.begin(), ratio.end());
    state.counters["ratio_max"] = *std::max_element(ratio.begin(), ratio.end());
    state.counters["ratio_ball_contacts"] = median(ratioContacts);
  }
}
BENCHMARK(BM_ReplayInstructionsOverRaw)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
