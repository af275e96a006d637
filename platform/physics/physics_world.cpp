#include "platform/physics/physics_world.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/world_impl.h"

namespace pd {
namespace physics_detail {

namespace {

ShapeRec* recOf(b2Fixture* f) {
  return reinterpret_cast<ShapeRec*>(f->GetUserData().pointer);
}

bool inWorld(const ShapeRec& r) {
  return !r.dead && !r.fixtures.empty();
}

bool finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

b2BodyType b2TypeOf(BodyType t) {
  switch (t) {
    case BodyType::Dynamic:
      return b2_dynamicBody;
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      break;
  }
  return b2_staticBody;
}

float cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

/// Convex hull, counter-clockwise, after welding points closer than Box2D keeps apart.
std::vector<b2Vec2> hullOf(std::vector<b2Vec2> pts) {
  const float weld = 0.25f * b2_linearSlop * b2_linearSlop;
  std::vector<b2Vec2> unique;
  for (b2Vec2 p : pts)
    if (std::none_of(unique.begin(), unique.end(), [&](b2Vec2 q) { return b2DistanceSquared(p, q) < weld; }))
      unique.push_back(p);
  std::sort(unique.begin(), unique.end(),
            [](b2Vec2 a, b2Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  if (unique.size() < 3) return unique;
  std::vector<b2Vec2> h(2 * unique.size());
  size_t k = 0;
  for (size_t i = 0; i < unique.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], unique[i]) <= 0) --k;
    h[k++] = unique[i];
  }
  for (size_t i = unique.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], unique[i]) <= 0) --k;
    h[k++] = unique[i];
  }
  h.resize(k - 1);
  return h;
}

struct WorldPose {
  Vec2 position;
  float rotation = 0;
  Vec2 scale{1, 1};
};

/// The object's world pose in one walk up the tree (most objects are not turned).
WorldPose worldPose(const GameObject& o) {
  WorldPose w{o.localPosition(), o.localRotation(), o.localScale()};
  for (const GameObject* p = o.parent(); p; p = p->parent()) {
    const Pose& l = p->local();
    Vec2 q{w.position.x * l.scale.x, w.position.y * l.scale.y};
    w.position = l.position + (l.rotation != 0 ? rotated(q, l.rotation) : q);
    w.rotation += l.rotation;
    w.scale = {w.scale.x * l.scale.x, w.scale.y * l.scale.y};
  }
  return w;
}

float areaOf(const std::vector<b2Vec2>& h) {
  float a = 0;
  for (size_t i = 0; i < h.size(); ++i) a += b2Cross(h[i], h[(i + 1) % h.size()]);
  return 0.5f * a;
}

}  // namespace

// --- Box2D callbacks: only buffered here, handed out after the step --------------------------

void Listener::BeginContact(b2Contact* c) {
  if (w_.suppress) return;
  Event e{};
  e.kind = Event::Begin;
  e.a = recOf(c->GetFixtureA());
  e.b = recOf(c->GetFixtureB());
  e.trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
  if (!e.trigger) {
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    e.pointCount = c->GetManifold()->pointCount;
    e.normal = wm.normal;
    for (int i = 0; i < e.pointCount; ++i) e.points[i] = wm.points[i];
    b2Vec2 at = e.pointCount > 0 ? e.points[0] : c->GetFixtureA()->GetBody()->GetPosition();
    e.velocityAtoB = c->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(at) -
                     c->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(at);
  }
  w_.events.push_back(e);
}

void Listener::EndContact(b2Contact* c) {
  if (w_.suppress) return;
  Event e{};
  e.kind = Event::End;
  e.a = recOf(c->GetFixtureA());
  e.b = recOf(c->GetFixtureB());
  e.trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
  w_.events.push_back(e);
}

bool Filter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  // Shapes of one body never meet, also when its trigger zones sit on the carrier body.
  if (recOf(a)->owner == recOf(b)->owner) return false;
  return b2ContactFilter::ShouldCollide(a, b);
}

// --- records ---------------------------------------------------------------------------------

WorldImpl::WorldImpl(Engine& e) : engine(e) {
  world.SetContactListener(&listener);
  world.SetContactFilter(&filter);
}

WorldImpl::~WorldImpl() {
  suppress = true;
  for (auto& b : bodies)
    if (b->rb) b->rb->rec_ = nullptr, b->rb->world_ = nullptr;
  for (auto& s : shapes)
    if (s->shape) s->shape->rec_ = nullptr, s->shape->world_ = nullptr;
}

BodyRec* WorldImpl::addBody(RigidBody& rb) {
  if (rb.rec_) return rb.rec_;
  auto r = std::make_unique<BodyRec>();
  r->rb = &rb;
  r->object = &rb.gameObject();
  r->enabled = false;  // until the component's onEnable
  rb.rec_ = r.get();
  rb.world_ = this;
  bodies.push_back(std::move(r));
  moversDirty = true;
  ensureBody(*rb.rec_);
  // Shapes already in the world below this object now belong to the new body.
  for (auto& sh : shapes) {
    if (sh->dead || !sh->owner || sh->owner->rb) continue;
    for (const GameObject* o = sh->object; o; o = o->parent())
      if (o == &rb.gameObject()) {
        markDirty(*sh, true);
        break;
      }
  }
  return rb.rec_;
}

BodyRec* WorldImpl::implicitBody(GameObject& o) {
  auto it = implicitBodies.find(o.id());
  if (it != implicitBodies.end()) return it->second;
  auto r = std::make_unique<BodyRec>();
  r->object = &o;
  BodyRec* p = r.get();
  bodies.push_back(std::move(r));
  implicitBodies[o.id()] = p;
  ensureBody(*p);
  return p;
}

void WorldImpl::ensureBody(BodyRec& r) {
  if (r.body) return;
  b2BodyDef def;
  def.type = r.rb ? b2TypeOf(r.rb->type_) : b2_staticBody;
  def.position = toB2(r.object->position());
  def.angle = r.object->rotation() * kDegToRad;
  def.enabled = r.enabled;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
  if (r.rb) {
    def.linearVelocity = toB2(r.rb->velocity_);
    def.angularVelocity = r.rb->angularVelocity_ * kDegToRad;
    def.gravityScale = r.rb->gravityScale_;
    def.bullet = r.rb->continuous_;
    def.fixedRotation = r.rb->fixedRotation_;
    def.linearDamping = r.rb->linearDamping_;
  }
  r.body = world.CreateBody(&def);
  r.version = r.object->transformVersion();
  r.scale = r.object->lossyScale();
}

b2Body* WorldImpl::ensureCarrier(BodyRec& r) {
  if (r.carrier) return r.carrier;
  // Box2D makes no contacts between two bodies that are not dynamic, so the trigger zones of
  // a static or kinematic body ride on a weightless dynamic body that copies its pose.
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position = r.body->GetPosition();
  def.angle = r.body->GetAngle();
  def.linearVelocity = r.body->GetLinearVelocity();
  def.angularVelocity = r.body->GetAngularVelocity();
  def.gravityScale = 0;
  def.allowSleep = false;
  def.enabled = r.body->IsEnabled();
  def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
  r.carrier = world.CreateBody(&def);
  return r.carrier;
}

template <class F>
void WorldImpl::leave(const std::vector<ShapeRec*>& leaving, F&& removal) {
  std::vector<std::pair<ShapeRec*, Pair>> exits;  // (the shape that stays, the pair)
  auto gone = [&](ShapeRec* s) { return std::find(leaving.begin(), leaving.end(), s) != leaving.end(); };
  std::erase_if(pairs, [&](const Pair& p) {
    bool a = gone(p.a), b = gone(p.b);
    if (!a && !b) return false;
    if (!a) exits.push_back({p.a, p});
    if (!b) exits.push_back({p.b, p});
    return true;
  });
  suppress = true;
  removal();
  suppress = false;
  for (auto& [stayer, p] : exits) {
    if (!inWorld(*stayer)) continue;
    ShapeRec* left = stayer == p.a ? p.b : p.a;
    deliver(*stayer, *left, p.trigger, Exit, nullptr, stayer == p.a);
  }
}

void WorldImpl::dropFixtures(ShapeRec& r, bool leaving) {
  if (r.fixtures.empty()) return;
  auto destroy = [&] {
    for (b2Fixture* f : r.fixtures) f->GetBody()->DestroyFixture(f);
    r.fixtures.clear();
  };
  if (leaving) {
    leave({&r}, destroy);
    return;
  }
  // A rebuild: the touches go on if Box2D finds them again in the next step.
  for (Pair& p : pairs)
    if (p.a == &r || p.b == &r) p.stale = true, p.count = 0;
  suppress = true;
  destroy();
  suppress = false;
}

void WorldImpl::detach(ShapeRec& r) {
  BodyRec* o = r.owner;
  if (!o) return;
  std::erase(o->shapes, &r);
  r.owner = nullptr;
  if (!o->rb && o->shapes.empty()) {
    implicitBodies.erase(o->object->id());
    suppress = true;
    if (o->carrier) world.DestroyBody(o->carrier);
    world.DestroyBody(o->body);
    suppress = false;
    o->body = o->carrier = nullptr;
    o->dead = true;
    anyDead = true;
  }
}

void WorldImpl::bodyEnabled(BodyRec& r, bool on) {
  r.enabled = on;
  if (!r.body || r.body->IsEnabled() == on) return;
  auto apply = [&] {
    r.body->SetEnabled(on);
    if (r.carrier) r.carrier->SetEnabled(on);
  };
  if (on) {
    apply();
    r.version = ~0ull;  // it may have been moved while it was out
  } else {
    leave(r.shapes, apply);
  }
}

void WorldImpl::removeBody(BodyRec& r) {
  std::vector<ShapeRec*> own = r.shapes;
  leave(own, [&] {
    if (r.carrier) world.DestroyBody(r.carrier);
    if (r.body) world.DestroyBody(r.body);
  });
  r.body = r.carrier = nullptr;
  for (ShapeRec* s : own) {
    s->fixtures.clear();  // freed with the body
    s->owner = nullptr;
    markDirty(*s, true);
  }
  r.shapes.clear();
  if (r.rb) r.rb->rec_ = nullptr;
  r.rb = nullptr;
  r.dead = true;
  anyDead = true;
}

void WorldImpl::applyBodySettings(BodyRec& r) {
  if (!r.body || !r.rb) return;
  const RigidBody& rb = *r.rb;
  b2BodyType t = b2TypeOf(rb.type_);
  if (r.body->GetType() != t) {
    r.body->SetType(t);
    moversDirty = true;
    for (ShapeRec* s : r.shapes) markDirty(*s, true);  // trigger zones move on or off the carrier
  }
  r.body->SetGravityScale(rb.gravityScale_);
  r.body->SetBullet(rb.continuous_);
  r.body->SetFixedRotation(rb.fixedRotation_);
  r.body->SetLinearDamping(rb.linearDamping_);
}

ShapeRec* WorldImpl::addShape(Shape& s) {
  auto r = std::make_unique<ShapeRec>();
  r->shape = &s;
  r->object = &s.gameObject();
  r->objectAlive = r->object->aliveToken();
  s.rec_ = r.get();
  s.world_ = this;
  shapes.push_back(std::move(r));
  return s.rec_;
}

void WorldImpl::shapeEnabled(ShapeRec& r, bool on) {
  r.enabled = on;
  if (on)
    markDirty(r, false);
  else
    dropFixtures(r, true);
}

void WorldImpl::removeShape(ShapeRec& r) {
  dropFixtures(r, true);
  detach(r);
  if (r.shape) r.shape->rec_ = nullptr;
  r.shape = nullptr;
  r.dead = true;
  anyDead = true;
}

void WorldImpl::markDirty(ShapeRec& r, bool settings) {
  if (settings) r.settingsChanged = true;
  if (r.dirty || r.dead) return;
  r.dirty = true;
  dirty.push_back(&r);
}

// --- following the objects -------------------------------------------------------------------

void WorldImpl::sync() {
  followTransforms();
  while (!dirty.empty()) {
    std::vector<ShapeRec*> batch;
    batch.swap(dirty);
    for (ShapeRec* r : batch) {
      r->dirty = false;
      rebuild(*r);
    }
  }
}

void WorldImpl::followTransforms() {
  for (auto& up : bodies) {
    BodyRec& r = *up;
    if (r.dead || !r.body) continue;
    const uint64_t v = r.object->transformVersion();
    if (v != r.version) {
      r.version = v;
      const WorldPose w = worldPose(*r.object);
      const b2Vec2 p = toB2(w.position);
      const float a = w.rotation * kDegToRad;
      if (p != r.body->GetPosition() || a != r.body->GetAngle()) {
        r.body->SetTransform(p, a);
        if (r.carrier) r.carrier->SetTransform(p, a);
        if (r.body->GetType() == b2_dynamicBody)
          r.body->SetAwake(true);
        else
          for (b2ContactEdge* ce = r.body->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
      }
      if (w.scale != r.scale) {
        r.scale = w.scale;
        for (ShapeRec* sh : r.shapes) markDirty(*sh, false);
      }
    }
    for (ShapeRec* sh : r.shapes)
      if (sh->object != r.object && !sh->dirty && sh->object->transformVersion() != sh->version)
        markDirty(*sh, false);
    if (r.carrier && r.body->GetType() == b2_kinematicBody) {
      r.carrier->SetLinearVelocity(r.body->GetLinearVelocity());
      r.carrier->SetAngularVelocity(r.body->GetAngularVelocity());
    }
  }
}

BodyRec* WorldImpl::resolveOwner(ShapeRec& r) {
  if (RigidBody* rb = r.object->getInParent<RigidBody>()) return addBody(*rb);
  return implicitBody(*r.object);
}

bool WorldImpl::buildOutline(ShapeRec& r, BodyRec& owner, std::vector<b2Vec2>& out, std::string& error) {
  const ShapeGeometry g = r.shape->geometry();
  if (!std::isfinite(g.radius) || !std::all_of(g.points.begin(), g.points.end(), finite)) {
    error = "a point or size is not a finite number";
    return false;
  }
  GameObject& so = *r.object;
  const Vec2 bp = owner.object->position();
  const float brot = owner.object->rotation();
  auto toBody = [&](Vec2 local) { return toB2(rotated(so.localToWorld(local) - bp, -brot)); };
  const float slop2 = b2_linearSlop * b2_linearSlop;
  out.clear();
  switch (g.kind) {
    case ShapeGeometry::Kind::Circle: {
      const Vec2 s = so.lossyScale();
      const float radius = g.radius * std::max(std::fabs(s.x), std::fabs(s.y));
      if (g.points.empty() || !(radius > 1e-4f)) {
        error = fmt::format("radius {} (after the object's scale) must be above 0", radius);
        return false;
      }
      out = {toBody(g.points[0]), b2Vec2(radius, 0)};
      return true;
    }
    case ShapeGeometry::Kind::Polygon: {
      if (g.points.size() < 3 || g.points.size() > b2_maxPolygonVertices) {
        error = fmt::format("{} points; a polygon has 3 to {}", g.points.size(), b2_maxPolygonVertices);
        return false;
      }
      std::vector<b2Vec2> pts;
      for (Vec2 p : g.points) pts.push_back(toBody(p));
      out = hullOf(pts);
      if (out.size() < 3 || areaOf(out) < slop2) {
        error = "its points (after the object's scale) enclose no area";
        return false;
      }
      return true;
    }
    case ShapeGeometry::Kind::Edge:
    case ShapeGeometry::Kind::Chain: {
      const bool loop = g.kind == ShapeGeometry::Kind::Chain && g.loop;
      const size_t need = g.kind == ShapeGeometry::Kind::Edge ? 2 : (loop ? 3 : 2);
      if (g.points.size() < need || (g.kind == ShapeGeometry::Kind::Edge && g.points.size() != 2)) {
        error = fmt::format("{} points; it needs {}{}", g.points.size(), need,
                            g.kind == ShapeGeometry::Kind::Edge ? "" : " or more");
        return false;
      }
      for (Vec2 p : g.points) out.push_back(toBody(p));
      const size_t segments = loop ? out.size() : out.size() - 1;
      for (size_t i = 0; i < segments; ++i)
        if (b2DistanceSquared(out[i], out[(i + 1) % out.size()]) <= slop2) {
          error = fmt::format("points {} and {} are too close together", i, (i + 1) % out.size());
          return false;
        }
      if (loop) out.push_back(out.front());  // closing segment
      return true;
    }
  }
  return false;
}

void WorldImpl::rebuild(ShapeRec& r) {
  if (r.dead || !r.shape) return;
  if (!r.enabled) {
    dropFixtures(r, true);
    return;
  }
  BodyRec* owner = resolveOwner(r);
  if (owner != r.owner) {
    dropFixtures(r, false);
    detach(r);
    r.owner = owner;
    owner->shapes.push_back(&r);
  }
  r.version = r.object->transformVersion();
  std::vector<b2Vec2> outline;
  std::string error;
  if (!buildOutline(r, *owner, outline, error)) {
    dropFixtures(r, true);
    // An object scaled to nothing (a peg waiting to pop in) simply has no shape for now.
    const Vec2 scale = r.object->lossyScale();
    const bool collapsed = std::abs(scale.x) < 1e-6f || std::abs(scale.y) < 1e-6f;
    if (error != r.lastError && !collapsed)
      engine.log().error(fmt::format("{} on '{}' left out of the physics: {}", r.shape->kindName(),
                                     r.object->name(), error));
    r.lastError = error;
    r.built.clear();
    return;
  }
  r.lastError.clear();
  if (!r.fixtures.empty() && !r.settingsChanged && outline == r.built) return;
  dropFixtures(r, false);
  r.settingsChanged = false;
  r.built = outline;

  const Shape& s = *r.shape;
  b2Body* target =
      s.isTrigger() && owner->body->GetType() != b2_dynamicBody ? ensureCarrier(*owner) : owner->body;
  b2FixtureDef fd;
  fd.friction = s.material().friction;
  fd.restitution = s.material().bounciness;
  fd.density = s.density();
  fd.isSensor = s.isTrigger();
  fd.filter.categoryBits = s.filter().category;
  fd.filter.maskBits = s.filter().mask;
  fd.filter.groupIndex = s.filter().group;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(&r);
  switch (s.geometry().kind) {
    case ShapeGeometry::Kind::Circle: {
      b2CircleShape c;
      c.m_p = outline[0];
      c.m_radius = outline[1].x;
      fd.shape = &c;
      r.fixtures.push_back(target->CreateFixture(&fd));
      break;
    }
    case ShapeGeometry::Kind::Polygon: {
      b2PolygonShape p;
      p.Set(outline.data(), int(outline.size()));
      fd.shape = &p;
      r.fixtures.push_back(target->CreateFixture(&fd));
      break;
    }
    case ShapeGeometry::Kind::Edge:
    case ShapeGeometry::Kind::Chain: {
      for (size_t i = 0; i + 1 < outline.size(); ++i) {
        b2EdgeShape e;
        e.SetTwoSided(outline[i], outline[i + 1]);
        fd.shape = &e;
        r.fixtures.push_back(target->CreateFixture(&fd));
      }
      break;
    }
  }
}

void WorldImpl::writeBack() {
  if (moversDirty) {
    movers.clear();
    for (auto& up : bodies)
      if (up->rb && up->rb->type_ != BodyType::Static) movers.push_back(up.get());
    moversDirty = false;
  }
  for (BodyRec* m : movers) {
    BodyRec& r = *m;
    if (r.dead || !r.body || r.body->GetType() == b2_staticBody || !r.body->IsEnabled() || !r.body->IsAwake())
      continue;
    r.object->setPosition(toVec(r.body->GetPosition()));
    r.object->setRotation(r.body->GetAngle() * kRadToDeg);
    r.version = r.object->transformVersion();
    for (ShapeRec* s : r.shapes)
      if (s->object != r.object && !s->dirty) s->version = s->object->transformVersion();
  }
}

// --- the step and its reports ----------------------------------------------------------------

void WorldImpl::step(float dt) {
  if (dispatchDepth == 0) purge();
  sync();
  inStep = true;
  world.Step(dt, velocityIterations, positionIterations);
  inStep = false;
  ++steps;
  writeBack();
  dispatching.swap(events);
  dispatch(dispatching);
  dispatching.clear();
}

Pair* WorldImpl::findPair(ShapeRec* a, ShapeRec* b) {
  for (Pair& p : pairs)
    if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) return &p;
  return nullptr;
}

void WorldImpl::dispatch(std::vector<Event>& batch) {
  ++dispatchDepth;
  for (const Event& e : batch) {
    Pair* p = findPair(e.a, e.b);
    if (e.kind == Event::Begin) {
      if (!inWorld(*e.a) || !inWorld(*e.b)) continue;  // one side left during these reports
      if (p) {
        ++p->count;
        p->stale = false;  // a rebuilt shape still touches: no new enter
        continue;
      }
      pairs.push_back({e.a, e.b, e.trigger, 1, false, steps, nextSerial++});
      report(pairs.back(), Enter, &e);
    } else {
      if (!p || --p->count > 0) continue;
      Pair done = *p;
      std::erase_if(pairs, [&](const Pair& q) { return q.serial == done.serial; });
      report(done, Exit, &e);
    }
  }
  // Rebuilt shapes that no longer touch what they touched before.
  std::vector<Pair>& ended = scratch;
  ended.clear();
  std::erase_if(pairs, [&](const Pair& p) {
    if (!p.stale || p.count > 0) return false;
    ended.push_back(p);
    return true;
  });
  for (const Pair& p : ended) report(p, Exit, nullptr);
  // Trigger zones report every step while they overlap, from the step after the enter.
  std::vector<Pair>& staying = scratch;
  staying.clear();
  for (const Pair& p : pairs)
    if (p.trigger && p.enteredStep < steps) staying.push_back(p);
  for (const Pair& p : staying)
    if (inWorld(*p.a) && inWorld(*p.b)) report(p, Stay, nullptr);
  --dispatchDepth;
}

void WorldImpl::report(Pair p, What what, const Event* ev) {
  deliver(*p.a, *p.b, p.trigger, what, ev, true);
  // The first side's handlers may have taken the second one out; it then had its exits.
  if (what != Exit && (!inWorld(*p.a) || !inWorld(*p.b))) return;
  deliver(*p.b, *p.a, p.trigger, what, ev, false);
}

void WorldImpl::deliver(ShapeRec& self, ShapeRec& other, bool trigger, What what, const Event* ev,
                        bool selfIsA) {
  if (!self.objectAlive || !*self.objectAlive || !other.objectAlive || !*other.objectAlive) return;
  GameObject* targets[2] = {self.object, nullptr};
  if (self.owner && self.owner->object != self.object) targets[1] = self.owner->object;
  Collision col;
  if (!trigger && what == Enter && ev) {
    col.other = other.object;
    for (int i = 0; i < ev->pointCount; ++i) col.points.push_back(toVec(ev->points[i]));
    col.normal = selfIsA ? -toVec(ev->normal) : toVec(ev->normal);
    col.relativeVelocity = selfIsA ? toVec(ev->velocityAtoB) : -toVec(ev->velocityAtoB);
  }
  for (GameObject* t : targets) {
    if (!t || !t->activeInHierarchy()) continue;
    // The records hold the two shapes' objects' flags; only a separate body object needs its own.
    AliveToken own = t == self.object ? nullptr : t->aliveToken();
    const bool* alive = own ? own.get() : self.objectAlive.get();
    const bool* otherAlive = other.objectAlive.get();
    // A handler may add components to its object: those take part from the next report.
    Component* few[8];
    std::vector<Component*> many;
    const size_t n = t->components().size();
    Component** comps = few;
    if (n > 8) many.resize(n), comps = many.data();
    for (size_t i = 0; i < n; ++i) comps[i] = t->components()[i].get();
    for (size_t i = 0; i < n; ++i) {
      Component* c = comps[i];
      if (!*alive || !*otherAlive) return;
      if (!c->enabled()) continue;
      GameObject& o = *other.object;
      if (trigger) {
        if (what == Enter)
          c->onTriggerEnter(o);
        else if (what == Stay)
          c->onTriggerStay(o);
        else
          c->onTriggerExit(o);
      } else if (what == Enter) {
        c->onCollisionEnter(col);
      } else if (what == Exit) {
        c->onCollisionExit(o);
      }
    }
  }
}

void WorldImpl::purge() {
  if (!anyDead) return;
  anyDead = false;
  std::erase_if(dirty, [](ShapeRec* r) { return r->dead; });
  std::erase_if(shapes, [](const std::unique_ptr<ShapeRec>& r) { return r->dead; });
  std::erase_if(bodies, [](const std::unique_ptr<BodyRec>& r) { return r->dead; });
  moversDirty = true;
}

}  // namespace physics_detail

// --- the service -----------------------------------------------------------------------------

using physics_detail::recOf;
using physics_detail::toB2;
using physics_detail::toVec;

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<physics_detail::WorldImpl>(engine)) {}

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

int64_t PhysicsWorld::stepCount() const {
  return impl_->steps;
}

void PhysicsWorld::physicsStep(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  impl_->step(dt);
}

namespace {

std::vector<GameObject*> inCreationOrder(std::vector<GameObject*> v) {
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
      if (f->IsSensor() && !triggers) return -1;
      best = f, point = p, normal = n, fraction = frac;
      return frac;
    }
  } cb;
  cb.triggers = hitTriggers;
  impl_->world.RayCast(&cb, toB2(origin), toB2(origin + d * maxDistance));
  if (!cb.best) return std::nullopt;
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
    bool hit = radius > 0 ? b2TestOverlap(&circle, 0, f->GetShape(), 0, at, f->GetBody()->GetTransform())
                          : f->TestPoint(toB2(centre));
    if (hit) out.push_back(recOf(f)->object);
  }
  return inCreationOrder(std::move(out));
}

PhysicsWorld& installPhysics(Engine& engine) {
  if (PhysicsWorld* w = engine.service<PhysicsWorld>()) return *w;
  PhysicsWorld& w = engine.provide<PhysicsWorld>(std::make_unique<PhysicsWorld>(engine));
  engine.addSystem(&w);
  return w;
}

}  // namespace pd
