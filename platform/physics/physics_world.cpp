/*
 * Forwards settings, steps and queries to a WorldImpl that owns the Box2D world, converting
 * vectors on the way in and out. The ray and circle queries check their arguments, call sync() so
 * that Box2D is asked about up-to-date shapes, and map the fixtures found back to objects through
 * recOf. installPhysics must run before bodies and shapes are created, since they look the service
 * up in their onCreate.
 */
#include "platform/physics/physics_world.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/world_impl.h"

namespace pd {

// --- the service -----------------------------------------------------------------------------

using physics_detail::recOf;
using physics_detail::toB2;
using physics_detail::toVec;

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<physics_detail::WorldImpl>(engine)) {}

// Defined here because the header only declares WorldImpl, and unique_ptr needs the complete type
// to delete it.
PhysicsWorld::~PhysicsWorld() = default;

Vec2 PhysicsWorld::gravity() const {
  return toVec(impl_->world.GetGravity());
}

void PhysicsWorld::setGravity(Vec2 g) {
  if (!physics_detail::finite(g)) {
    impl_->engine.log().error(fmt::format("gravity ({}, {}) ignored: not a finite vector", g.x, g.y));
    return;
  }
  impl_->world.SetGravity(toB2(g));
}

void PhysicsWorld::setIterations(int velocity, int position) {
  impl_->velocityIterations = std::max(1, velocity);
  impl_->positionIterations = std::max(1, position);
}

void PhysicsWorld::setIdleWithoutBodies(bool on) {
  impl_->idleWithoutBodies = on;
}

int64_t PhysicsWorld::stepCount() const {
  return impl_->steps;
}

void PhysicsWorld::physicsStep(float dt) {
  // The negated test also turns away NaN, for which every comparison is false.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  impl_->step(dt);
}

namespace {

std::vector<GameObject*> inCreationOrder(std::vector<GameObject*> v) {
  // Sorting by id puts repeats side by side, as unique needs. An object repeats when several of
  // its fixtures are hit, such as the segments of a chain.
  std::sort(v.begin(), v.end(), [](GameObject* a, GameObject* b) { return a->id() < b->id(); });
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float maxDistance,
                                                bool hitTriggers) {
  const Vec2 d = direction.normalized();
  if (!physics_detail::finite(origin) || d == Vec2{} || !(maxDistance > 0) || !std::isfinite(maxDistance))
    return std::nullopt;
  impl_->sync();
  struct Closest : b2RayCastCallback {
    bool triggers;
    b2Fixture* best = nullptr;
    b2Vec2 point, normal;
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
      // Box2D reports fixtures in no particular order. Returning -1 skips this one and leaves the
      // ray as it is; returning frac cuts the ray at this hit, so a later report can only be as
      // near or nearer and the last one stored is the closest.
      if (f->IsSensor() && !triggers) return -1;
      best = f, point = p, normal = n, fraction = frac;
      return frac;
    }
  } cb;
  cb.triggers = hitTriggers;
  impl_->world.RayCast(&cb, toB2(origin), toB2(origin + d * maxDistance));
  if (!cb.best) return std::nullopt;
  // The fraction is of the whole ray, and d has length 1: 0.25 with a maxDistance of 8 gives a
  // distance of 2.
  return RaycastHit{recOf(cb.best)->object, toVec(cb.point), toVec(cb.normal), cb.fraction * maxDistance};
}

std::vector<GameObject*> PhysicsWorld::overlapPoint(Vec2 point, bool includeTriggers) {
  return overlapCircle(point, 0, includeTriggers);
}

std::vector<GameObject*> PhysicsWorld::overlapCircle(Vec2 centre, float radius, bool includeTriggers) {
  if (!physics_detail::finite(centre) || !(radius >= 0) || !std::isfinite(radius)) return {};
  impl_->sync();
  struct Query : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
      found.push_back(f);
      return true;
    }
  } q;
  b2AABB box;
  const float reach = radius + b2_linearSlop;
  box.lowerBound = toB2(centre) - b2Vec2(reach, reach);
  box.upperBound = toB2(centre) + b2Vec2(reach, reach);
  impl_->world.QueryAABB(&q, box);
  b2CircleShape circle;
  circle.m_radius = radius;
  b2Transform at(toB2(centre), b2Rot(0));
  std::vector<GameObject*> out;
  for (b2Fixture* f : q.found) {
    if (f->IsSensor() && !includeTriggers) continue;
    // The box query yields only candidates whose bounds overlap, so each gets an exact test here.
    // Radius 0 takes TestPoint, which is false for edges and chains.
    bool hit = radius > 0 ? b2TestOverlap(&circle, 0, f->GetShape(), 0, at, f->GetBody()->GetTransform())
                          : f->TestPoint(toB2(centre));
    if (hit) out.push_back(recOf(f)->object);
  }
  return inCreationOrder(std::move(out));
}

PhysicsWorld& installPhysics(Engine& engine) {
  // A repeated call returns the existing world, so it is not added as a system twice.
  if (PhysicsWorld* w = engine.service<PhysicsWorld>()) return *w;
  PhysicsWorld& w = engine.provide<PhysicsWorld>(std::make_unique<PhysicsWorld>(engine));
  engine.addSystem(&w);
  return w;
}

}  // namespace pd
