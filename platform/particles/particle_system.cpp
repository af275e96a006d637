/*
 * Emits, moves and retires particles for each ParticleSystem component. Systems register
 * themselves on creation, and simulateAll, which follows the animation pass, steps the enabled
 * ones. A step runs in a fixed order: clock and bursts, steady emission, ageing and motion,
 * removal, then the stop action. ParticleText feeds a system the points of a text, which its
 * bursts then fill.
 */
#include "platform/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_pass.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

namespace pd {

namespace {
// One switch for the whole engine. While it is off, particles stay in place but still age, and
// emission goes on.
struct ParticleMotion {
  bool moving = true;
};

// Particles follow the animators in the same pass, so a burst leaves from the animated pose.
void simulateAll(Engine& e, float dt, float) {
  const ParticleMotion* motion = e.service<ParticleMotion>();
  const bool move = !motion || motion->moving;
  auto systems = componentList<ParticleSystem>(e);  // a copy: stop actions may remove systems
  for (ParticleSystem* p : systems)
    if (p->isActiveAndEnabled()) p->simulate(dt, move);
}
}  // namespace

// The service is made on the first call; until then simulateAll takes its absence as moving.
void setParticleMotion(Engine& engine, bool moving) {
  ParticleMotion* m = engine.service<ParticleMotion>();
  if (!m) m = &engine.provide(std::make_unique<ParticleMotion>());
  m->moving = moving;
}

void ParticleSystem::onCreate() {
  registerComponent(this);
  ensureSystem<AnimationPass>(engine()).follow(&simulateAll);
  // Effects only: each system has its own generator, so sparks never shift anything else.
  uint64_t seed = gameObject().id() * 0x9e3779b97f4a7c15ull + 0x5eedull;
  // The seed comes from the object's id alone, so the same id repeats the same random draws.
  random_.setSeed(splitMix64(seed));
}

// Runs at each enabling, so switching an object off and on restarts its effect from time zero.
void ParticleSystem::onEnable() {
  if (playOnStart) play(false);
}

void ParticleSystem::onDestroy() {
  unregisterComponent(this);
}

namespace {

template <class F>
void forSubtree(ParticleSystem& self, bool withChildren, F f) {
  if (!withChildren) {
    f(self);
    return;
  }
  for (ParticleSystem* p : self.gameObject().getAllInChildren<ParticleSystem>()) f(*p);
}

}  // namespace

// Particles already in flight are kept; only the clock and the leftover fraction of a particle
// start over.
void ParticleSystem::play(bool withChildren) {
  forSubtree(*this, withChildren, [](ParticleSystem& p) {
    p.playing_ = true;
    p.time_ = 0;
    p.emitCarry_ = 0;
  });
}

// Without clearToo the live particles finish their lives, and isAlive stays true until the last is
// gone.
void ParticleSystem::stop(bool withChildren, bool clearToo) {
  forSubtree(*this, withChildren, [clearToo](ParticleSystem& p) {
    p.playing_ = false;
    if (clearToo) p.particles_.clear();
  });
}

void ParticleSystem::clear(bool withChildren) {
  forSubtree(*this, withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

bool ParticleSystem::isAlive(bool withChildren) const {
  if (playing_ || !particles_.empty()) return true;
  if (!withChildren) return false;
  for (ParticleSystem* p : gameObject().getAllInChildren<ParticleSystem>())
    if (p != this && (p->playing_ || !p->particles_.empty())) return true;
  return false;
}

void ParticleSystem::setEmitPoints(std::vector<Vec2> points, float pointSize) {
  emitPoints_ = std::move(points);
  emitPointSize_ = pointSize;
  // Raised so that one burst can fill every point, and not lowered again when fewer points follow.
  maxParticles = std::max(maxParticles, int(emitPoints_.size()));
}

void ParticleSystem::emit(int count) {
  spawn(count, false);
}

// With emit points set, everyPoint overrides count: a burst of 10 over 80 points spawns 80.
// Without it each particle takes a random point. Either way maxParticles caps the total.
void ParticleSystem::spawn(int count, bool everyPoint) {
  if (!emitPoints_.empty() && everyPoint) count = int(emitPoints_.size());
  const bool world = space == SimulationSpace::World;
  GameObject& o = gameObject();
  // World particles take the object's turn now, as nothing applies it later; local ones get it
  // from localToWorld in worldPosition.
  const float turn = world ? o.rotation() : 0;
  for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
    Particle p;
    Vec2 offset;
    if (!emitPoints_.empty()) {
      offset = everyPoint ? emitPoints_[i] : emitPoints_[random_.range(0, int(emitPoints_.size()))];
    } else if (radius > 0) {
      // The square root spreads particles evenly over the disc: a draw of 0.25 gives half the
      // radius, which encloses a quarter of the area. Without it they would crowd the centre.
      float a = random_.range(0.f, 2 * kPi), r = radius * std::sqrt(random_.value());
      offset = {std::cos(a) * r, std::sin(a) * r};
    }
    float heading = (arcFrom == arcTo ? arcFrom : random_.range(arcFrom, arcTo)) + turn;
    p.velocity = rotated({1, 0}, heading) * speed.pick(random_);
    p.position = world ? o.localToWorld(offset) : offset;
    // The floor keeps the age / lifetime division in simulate from dividing by zero.
    p.lifetime = std::max(1e-3f, lifetime.pick(random_));
    p.size = emitPointSize_ > 0 && !emitPoints_.empty() ? emitPointSize_ : size.pick(random_);
    p.spin = spin.pick(random_);
    p.rotation = spin.min != spin.max ? random_.range(0.f, 360.f) : 0;
    p.color = lerp(startColor, startColor2, random_.value());
    particles_.push_back(p);
  }
}

void ParticleSystem::simulate(float dt, bool move) {
  if (dt < 0) dt = 0;
  if (playing_) {
    // A looping system with zero duration would never leave the loop below, as time_ would not
    // shrink.
    const float len = std::max(duration, 1e-3f);
    float prev = time_;
    time_ += dt;
    // Bursts whose moment falls in [prev, time_), wrapping round for loops.
    for (;;) {
      // With a length of 1, a step from 0.9 to 1.2 fires bursts in [0.9, 1), then wraps and fires
      // those in [0, 0.2). The open end keeps a burst on a boundary from firing twice.
      float end = std::min(time_, len);
      for (const Burst& b : bursts)
        if (b.time >= prev && b.time < end) spawn(b.count, true);
      if (time_ < len) break;
      if (!loop) {
        playing_ = false;
        break;
      }
      time_ -= len;
      prev = 0;
    }
    if (rateOverTime > 0) {
      // The fraction is carried over: at 8 a second and steps of 0.0625, each step adds 0.5, so
      // every second step spawns one particle.
      emitCarry_ += rateOverTime * dt;
      int n = int(emitCarry_);
      emitCarry_ -= float(n);
      spawn(n, false);
    }
  }
  // Drag 2 over 0.1 s keeps 0.8 of the velocity. The clamp makes a long step stop a particle, not
  // reverse it.
  const float keep = std::max(0.f, 1 - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    if (!move) continue;
    p.velocity = (p.velocity + gravity * dt) * keep;
    if (speedOverLife.empty())
      p.position += p.velocity * dt;
    else
      p.position += p.velocity * (speedOverLife.evaluate(std::min(p.age / p.lifetime, 1.f)) * dt);
    p.rotation += p.spin * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  const bool alive = playing_ || !particles_.empty();
  // wasAlive_ limits the stop action to the step in which the system runs out, so one that has not
  // played yet is not disabled or removed.
  if (wasAlive_ && !alive && !isAlive(true)) {
    if (stopAction == StopAction::Disable)
      gameObject().setActive(false);
    else if (stopAction == StopAction::Destroy)
      engine().remove(gameObject());
  }
  wasAlive_ = alive;
}

// Local particles are converted on each call, so they follow their object when it moves; world
// ones stay where they were born.
Vec2 ParticleSystem::worldPosition(const Particle& p) const {
  return space == SimulationSpace::World ? p.position : gameObject().localToWorld(p.position);
}

void ParticleText::setText(const std::string& text) {
  text_ = text;
  ParticleSystem* sys = gameObject().get<ParticleSystem>();
  if (!sys) {
    engine().log().warning(gameObject().name() + ": a particle text needs a particle system on its object");
    return;
  }
  float spacing = 0;
  auto points = textMaskPoints(text, resolution, height, bold, &spacing);
  // The points are drawn 1.2 times as large as their spacing, so neighbours overlap and strokes
  // look closed: a spacing of 5 gives a size of 6.
  sys->setEmitPoints(std::move(points), spacing * 1.2f);
}

}  // namespace pd
