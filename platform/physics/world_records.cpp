// Bodies and shapes: the records behind the components, their Box2D bodies and fixtures, and
// what happens to the touches of a shape that leaves the world.
#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/physics/world_impl.h"

namespace pd {
namespace physics_detail {

namespace {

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

}  // namespace

WorldImpl::WorldImpl(Engine& e) : engine(e) {
  world.SetContactListener(&listener);
  world.SetContactFilter(&filter);
}

WorldImpl::~WorldImpl() {
  suppress = true;
  // Records still alive belong to objects that are still there.
  for (auto& b : bodies) {
    if (b->rb) b->rb->rec_ = nullptr, b->rb->world_ = nullptr;
    if (!b->dead) b->object->watchTransform(false);
  }
  for (auto& s : shapes) {
    if (s->shape) s->shape->rec_ = nullptr, s->shape->world_ = nullptr;
    if (!s->dead) s->object->watchTransform(false);
  }
}

BodyRec* WorldImpl::addBody(RigidBody& rb) {
  if (rb.rec_) return rb.rec_;
  auto r = std::make_unique<BodyRec>();
  r->rb = &rb;
  r->object = &rb.gameObject();
  r->enabled = false;  // until the component's onEnable
  r->serial = nextBodySerial++;
  rb.rec_ = r.get();
  rb.world_ = this;
  watch(*r, true);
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

BodyRec* WorldImpl::implicitBody(GameObject& o, bool forTrigger) {
  auto it = implicitBodies.find(o.id());
  if (it != implicitBodies.end()) return it->second;
  auto r = std::make_unique<BodyRec>();
  r->object = &o;
  r->serial = nextBodySerial++;
  BodyRec* p = r.get();
  watch(*p, true);
  bodies.push_back(std::move(r));
  implicitBodies[o.id()] = p;
  if (forTrigger) {
    // An object that starts with a trigger zone (an aiming dot) needs only its carrier: one
    // Box2D body less for every step to walk. A solid shape later brings its static body.
    p->version = o.transformVersion();
    p->scale = o.lossyScale();
    p->body = ensureCarrier(*p);
  } else {
    ensureBody(*p);
  }
  return p;
}

void WorldImpl::ensureBody(BodyRec& r) {
  if (r.body) return;
  b2BodyDef def;
  def.type = r.rb ? b2TypeOf(r.rb->type_) : b2_staticBody;
  def.position = toB2(r.object->position());
  r.turn = r.object->rotation();
  def.angle = unturned(r) ? 0.f : r.turn * kDegToRad;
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
  // a static or kinematic body ride on a weightless dynamic body that copies its pose. It may
  // sleep (a sleeping island costs Box2D nothing per step); wakeZones wakes it whenever one
  // of its touches could change without a moving body taking part.
  b2BodyDef def;
  def.type = b2_dynamicBody;
  if (r.body) {
    def.position = r.body->GetPosition();
    def.angle = r.body->GetAngle();
    def.linearVelocity = r.body->GetLinearVelocity();
    def.angularVelocity = r.body->GetAngularVelocity();
    def.enabled = r.body->IsEnabled();
  } else {
    def.position = toB2(r.object->position());
    r.turn = r.object->rotation();
    def.angle = unturned(r) ? 0.f : r.turn * kDegToRad;
    def.enabled = r.enabled;
  }
  def.gravityScale = 0;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
  r.carrier = world.CreateBody(&def);
  zoneBodies.push_back(&r);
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
    if (o->carrier) world.DestroyBody(o->carrier), std::erase(zoneBodies, o);
    if (o->body != o->carrier) world.DestroyBody(o->body);
    suppress = false;
    o->body = o->carrier = nullptr;
    watch(*o, false);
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
    wakeZones(r);
    r.version = ~0ull;  // it may have been moved while it was out
    recheck.push_back(&r);
  } else {
    leave(r.shapes, apply);
  }
}

void WorldImpl::removeBody(BodyRec& r) {
  std::vector<ShapeRec*> own = r.shapes;
  leave(own, [&] {
    if (r.carrier) world.DestroyBody(r.carrier), std::erase(zoneBodies, &r);
    if (r.body && r.body != r.carrier) world.DestroyBody(r.body);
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
  watch(r, false);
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
  watch(*r, true);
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
  watch(r, false);
  r.dead = true;
  anyDead = true;
}

void WorldImpl::watch(BodyRec& r, bool on) {
  Watched& w = watched[r.object];
  if (on)
    w.bodies.push_back(&r);
  else if (std::erase(w.bodies, &r) == 0)
    return;
  r.object->watchTransform(on);
  if (w.bodies.empty() && w.shapes.empty()) watched.erase(r.object);
}

void WorldImpl::watch(ShapeRec& r, bool on) {
  Watched& w = watched[r.object];
  if (on)
    w.shapes.push_back(&r);
  else if (std::erase(w.shapes, &r) == 0)
    return;
  r.object->watchTransform(on);
  if (w.bodies.empty() && w.shapes.empty()) watched.erase(r.object);
}

void WorldImpl::markDirty(ShapeRec& r, bool settings) {
  if (settings) r.settingsChanged = true;
  if (r.dirty || r.dead) return;
  r.dirty = true;
  dirty.push_back(&r);
}

void WorldImpl::purge() {
  if (!anyDead) return;
  anyDead = false;
  std::erase_if(dirty, [](ShapeRec* r) { return r->dead; });
  std::erase_if(recheck, [](BodyRec* r) { return r->dead; });
  std::erase_if(zoneBodies, [](BodyRec* r) { return r->dead; });
  std::erase_if(shapes, [](const std::unique_ptr<ShapeRec>& r) { return r->dead; });
  std::erase_if(bodies, [](const std::unique_ptr<BodyRec>& r) { return r->dead; });
  moversDirty = true;
}

}  // namespace physics_detail
}  // namespace pd
