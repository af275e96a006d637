// The step and its reports: Box2D's contacts are buffered during the step and handed to the
// components after it, as enters, stays and exits.
#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/physics/world_impl.h"

namespace pd {
namespace physics_detail {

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

// --- the step and its reports ----------------------------------------------------------------

void WorldImpl::step(float dt) {
  if (dispatchDepth == 0) purge();
  sync();
  inStep = true;
  findRestingZones();
  if (idleWithoutBodies && steps > 0 && withoutBodies()) {
    // The contacts this step would find, found (the order Box2D keeps them in decides its
    // reports), and the zones asleep as after a step; nothing else changes without a body.
    if (resting.empty()) const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
    for (BodyRec* r : resting) r->carrier->SetAwake(false);
    resting.clear();
    inStep = false;
    ++steps;
    return;
  }
  world.Step(dt, velocityIterations, positionIterations);
  for (BodyRec* r : resting) r->carrier->SetAwake(false);
  resting.clear();
  inStep = false;
  ++steps;
  writeBack();
  dispatching.swap(events);
  dispatch(dispatching);
  dispatching.clear();
}

bool WorldImpl::withoutBodies() {
  refreshMovers();
  return std::none_of(movers.begin(), movers.end(),
                      [](const BodyRec* r) { return !r->dead && r->body && r->body->IsEnabled(); });
}

void WorldImpl::findRestingZones() {
  // A resting zone's touches change only when it moved, was rebuilt or something appeared
  // beside it, and then it was woken (wakeZones). It stays awake through this step, whose
  // contact pass finds its touches as they are, then sleeps: the solver has nothing to move
  // for it, and a sleeping zone costs no island in the steps after (Box2D would put it to
  // sleep only after half a second).
  for (BodyRec* r : zoneBodies) {
    const b2Body* c = r->carrier;
    if (c->IsAwake() && c->IsEnabled() && c->GetLinearVelocity() == b2Vec2_zero && c->GetAngularVelocity() == 0)
      resting.push_back(r);
  }
  // Contacts of moved shapes now, where Box2D would find them only when a fixture was made.
  if (!resting.empty()) const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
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

}  // namespace physics_detail
}  // namespace pd
