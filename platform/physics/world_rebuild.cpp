// Following the objects: their poses, scales and outlines go into Box2D before each step, and
// the moving bodies' poses come back to their objects after it.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/world_impl.h"

namespace pd {
namespace physics_detail {

namespace {

// Twice the signed area of the triangle o, a, b: positive for a left turn. (0,0), (1,0), (0,1)
// gives 1; points on one line give 0.
float cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

/// Convex hull, counter-clockwise, after welding points closer than Box2D keeps apart.
std::vector<b2Vec2> hullOf(std::vector<b2Vec2> pts) {
  // Compared with squared distances, so this welds points closer than half of b2_linearSlop.
  const float weld = 0.25f * b2_linearSlop * b2_linearSlop;
  std::vector<b2Vec2> unique;
  for (b2Vec2 p : pts)
    if (std::none_of(unique.begin(), unique.end(), [&](b2Vec2 q) { return b2DistanceSquared(p, q) < weld; }))
      unique.push_back(p);
  // The scans below need the points ordered by x, then y: one pass left to right builds the lower
  // chain, one back builds the upper.
  std::sort(unique.begin(), unique.end(),
            [](b2Vec2 a, b2Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  if (unique.size() < 3) return unique;
  std::vector<b2Vec2> h(2 * unique.size());
  size_t k = 0;
  // A point is popped when the next one makes no left turn there, so collinear points go too.
  // Points that all lie on one line leave a hull of 2, which buildOutline rejects.
  for (size_t i = 0; i < unique.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], unique[i]) <= 0) --k;
    h[k++] = unique[i];
  }
  // t keeps the finished lower chain from being popped. The pass starts at the last but one point,
  // because the last already ends the lower chain.
  for (size_t i = unique.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], unique[i]) <= 0) --k;
    h[k++] = unique[i];
  }
  // The upper chain ends on the starting point again; k - 1 cuts that duplicate.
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
    // Parent scale first, then its rotation, then its offset. A local (1, 0) under scale 2, a turn
    // of 90 degrees and position (5, 0) lands at (5, 2).
    Vec2 q{w.position.x * l.scale.x, w.position.y * l.scale.y};
    w.position = l.position + (l.rotation != 0 ? rotated(q, l.rotation) : q);
    w.rotation += l.rotation;
    w.scale = {w.scale.x * l.scale.x, w.scale.y * l.scale.y};
  }
  return w;
}

// Shoelace sum, positive for the counter-clockwise order hullOf returns. An empty outline gives 0.
float areaOf(const std::vector<b2Vec2>& h) {
  float a = 0;
  for (size_t i = 0; i < h.size(); ++i) a += b2Cross(h[i], h[(i + 1) % h.size()]);
  return 0.5f * a;
}

}  // namespace

// Runs before each step. Rebuilding a shape can create a body, which marks further shapes dirty,
// so the queue is swapped out and drained until nothing is left. The flag is cleared before the
// rebuild so that a shape can be queued again meanwhile.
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
  // Only bodies whose object, or an object of one of their shapes, moved; in creation order,
  // so Box2D sees the moves in the same order whatever order the game made them in.
  engine.takeMovedObjects(moved);
  // May already hold bodies that bodyEnabled queued when they were switched back on.
  std::vector<BodyRec*>& check = recheck;
  for (GameObject* m : moved)
    m->forEachWatched([&](GameObject& o) {
      auto it = watched.find(&o);
      if (it == watched.end()) return;
      for (BodyRec* b : it->second.bodies) check.push_back(b);
      // A shape can sit on another object than its body, so its move has to reach the owner. A
      // shape without an owner has not been built yet or has lost its body.
      for (ShapeRec* sh : it->second.shapes)
        if (sh->owner) check.push_back(sh->owner);
    });
  // Sorting by serial also puts duplicates side by side, as std::unique needs.
  std::sort(check.begin(), check.end(), [](BodyRec* a, BodyRec* b) { return a->serial < b->serial; });
  check.erase(std::unique(check.begin(), check.end()), check.end());
  for (BodyRec* r : check)
    if (!r->dead && r->body) follow(*r);
  check.clear();
  refreshMovers();
  // The carrier of a kinematic body is a body of its own, so it needs the same velocities to
  // travel along during the step.
  for (BodyRec* r : movers)
    if (!r->dead && r->carrier && r->body->GetType() == b2_kinematicBody) {
      r->carrier->SetLinearVelocity(r->body->GetLinearVelocity());
      r->carrier->SetAngularVelocity(r->body->GetAngularVelocity());
    }
}

// Pushes the object's pose into Box2D if its transform version changed since the last look.
// writeBack stores the new version after its own writes, so a pose that came from Box2D is not
// pushed back.
void WorldImpl::follow(BodyRec& r) {
  const uint64_t v = r.object->transformVersion();
  if (v != r.version) {
    r.version = v;
    const WorldPose w = worldPose(*r.object);
    const b2Vec2 p = toB2(w.position);
    // An unturned body stays at angle 0 and has the rotation worked into its outlines instead.
    // With the object at 30 degrees the body keeps 0 and the points are turned by 30, so a new
    // rotation means new outlines.
    const float a = unturned(r) ? 0.f : w.rotation * kDegToRad;
    const bool turned = unturned(r) && w.rotation != r.turn;
    if (turned) {
      r.turn = w.rotation;
      for (ShapeRec* sh : r.shapes) markDirty(*sh, false);
    }
    if (turned || p != r.body->GetPosition() || a != r.body->GetAngle()) {
      r.body->SetTransform(p, a);
      // For an object holding only zones, body and carrier are the same b2Body and one call is
      // enough.
      if (r.carrier && r.carrier != r.body) r.carrier->SetTransform(p, a);
      if (r.body->GetType() == b2_dynamicBody) {
        r.body->SetAwake(true);
      } else {
        // SetTransform wakes nobody. Without this, a sleeping body that rested on a moved platform
        // would stay hanging in the air.
        for (b2ContactEdge* ce = r.body->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
        wakeZones(r);
      }
    }
    // Box2D bodies have no scale; it exists only in the fixtures' points, so these must be made
    // again.
    if (w.scale != r.scale) {
      r.scale = w.scale;
      for (ShapeRec* sh : r.shapes) markDirty(*sh, false);
    }
  }
  // Shapes on the body's own object move rigidly with it. One on another object may have shifted
  // relative to the body, which only a new outline can show.
  for (ShapeRec* sh : r.shapes)
    if (sh->object != r.object && !sh->dirty && sh->object->transformVersion() != sh->version)
      markDirty(*sh, false);
}

// A RigidBody on the object or above it wins; addBody returns its existing record if there is one.
// Otherwise the shapes of one object share an implicit body, and the trigger flag matters only
// when that body is first made.
BodyRec* WorldImpl::resolveOwner(ShapeRec& r) {
  if (RigidBody* rb = r.object->getInParent<RigidBody>()) return addBody(*rb);
  return implicitBody(*r.object, r.shape->isTrigger());
}

// Fills out with points in the body's frame, in a form that depends on the kind: a circle is its
// centre plus (radius, 0), a polygon its hull, an edge or chain its points in order. On false,
// error says why and out must not be used.
bool WorldImpl::buildOutline(ShapeRec& r, BodyRec& owner, std::vector<b2Vec2>& out, std::string& error) {
  const ShapeGeometry g = r.shape->geometry();
  if (!std::isfinite(g.radius) || !std::all_of(g.points.begin(), g.points.end(), finite)) {
    error = "a point or size is not a finite number";
    return false;
  }
  GameObject& so = *r.object;
  const Vec2 bp = owner.object->position();
  const float brot = unturned(owner) ? 0.f : owner.object->rotation();
  // Goes through world space, which brings in the shape object's scale, then undoes the body's
  // position and angle.
  auto toBody = [&](Vec2 local) { return toB2(rotated(so.localToWorld(local) - bp, -brot)); };
  const float slop2 = b2_linearSlop * b2_linearSlop;
  out.clear();
  switch (g.kind) {
    case ShapeGeometry::Kind::Circle: {
      const Vec2 s = so.lossyScale();
      // A circle cannot become an ellipse, so the larger scale counts: radius 0.5 under scale (2,
      // -3) becomes 1.5.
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
      // The hull makes the order of the points irrelevant, and fills in the dents of a concave
      // polygon.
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
      // Four points make 4 segments in a loop and 3 in an open chain; the modulo leads the loop's
      // last segment back to point 0.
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
  // Fixtures go first, while their body still exists: detach destroys an implicit body that has
  // lost its last shape.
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
    // The same message is logged once, not at every rebuild. A successful build clears lastError,
    // so a later relapse is reported again.
    if (error != r.lastError && !collapsed)
      engine.log().error(fmt::format("{} on '{}' left out of the physics: {}", r.shape->kindName(),
                                     r.object->name(), error));
    r.lastError = error;
    r.built.clear();
    return;
  }
  r.lastError.clear();
  // A shape marked dirty whose outline came out identical keeps its fixtures, and with them its
  // contacts.
  if (!r.fixtures.empty() && !r.settingsChanged && outline == r.built) return;
  // Not a departure: the touches are only marked stale, and go on without a new enter if the next
  // step finds them again.
  dropFixtures(r, false);
  r.settingsChanged = false;
  r.built = outline;

  const Shape& s = *r.shape;
  if (!s.isTrigger() && owner->body == owner->carrier) {
    // Cleared first because ensureBody does nothing while a body is set. The carrier keeps the
    // zones.
    owner->body = nullptr;  // the first solid shape of an object that held only zones
    ensureBody(*owner);
  }
  // On a dynamic body a zone sits directly on the body. A zone-only object also takes that path,
  // since its body is its dynamic carrier.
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
      // Each segment is a fixture of its own, but all point to the same record, so a box across
      // two segments counts two contacts and reports one enter.
      for (size_t i = 0; i + 1 < outline.size(); ++i) {
        b2EdgeShape e;
        e.SetTwoSided(outline[i], outline[i + 1]);
        fd.shape = &e;
        r.fixtures.push_back(target->CreateFixture(&fd));
      }
      break;
    }
  }
  if (target->IsEnabled())
    for (b2Fixture* f : r.fixtures) wakeZonesNear(*f);
}

namespace {

/// The body is the carrier of some record's trigger zones.
bool isCarrier(b2Body& b) {
  // A record's body and carrier both point to it in their user data, so only the comparison tells
  // them apart.
  const auto* r = reinterpret_cast<const BodyRec*>(b.GetUserData().pointer);
  return r && r->carrier == &b;
}

}  // namespace

// Wakes the zones whose touches this fixture could change: its own carrier if it is a zone there,
// otherwise the carriers whose fixtures its box meets.
void WorldImpl::wakeZonesNear(b2Fixture& f) {
  b2Body& b = *f.GetBody();
  if (isCarrier(b)) {
    b.SetAwake(true);
    return;
  }
  struct Waker : b2QueryCallback {
    bool ReportFixture(b2Fixture* other) override {
      if (isCarrier(*other->GetBody())) other->GetBody()->SetAwake(true);
      return true;
    }
  } waker;
  for (int i = 0; i < f.GetShape()->GetChildCount(); ++i) {
    b2AABB box;
    f.GetShape()->ComputeAABB(&box, b.GetTransform(), i);
    world.QueryAABB(&waker, box);
  }
}

void WorldImpl::wakeZones(BodyRec& r) {
  if (r.carrier) r.carrier->SetAwake(true);
  if (!r.body || !r.body->IsEnabled()) return;
  for (b2Fixture* f = r.body->GetFixtureList(); f; f = f->GetNext()) wakeZonesNear(*f);
}

// The list is cached until a body is added, changes type or is purged; purging frees records, so
// stale pointers must not be kept.
void WorldImpl::refreshMovers() {
  if (!moversDirty) return;
  movers.clear();
  for (auto& up : bodies)
    if (up->rb && up->rb->type_ != BodyType::Static) movers.push_back(up.get());
  moversDirty = false;
}

void WorldImpl::writeBack() {
  refreshMovers();
  for (BodyRec* m : movers) {
    BodyRec& r = *m;
    if (r.dead || !r.body || r.body->GetType() == b2_staticBody || !r.body->IsEnabled() || !r.body->IsAwake())
      continue;
    StepPoses& poses = r.rb->stepPoses_;
    // The starting pose has to be read before setPosition overwrites it.
    poses.fromPosition = r.object->position();
    poses.fromRotation = r.object->rotation();
    r.object->setPosition(toVec(r.body->GetPosition()));
    r.object->setRotation(r.body->GetAngle() * kRadToDeg);
    poses.toPosition = r.object->position();
    poses.toRotation = r.object->rotation();
    poses.step = steps;
    r.version = r.object->transformVersion();
    // Shapes on other objects were carried along by the body, so their new version is no reason to
    // rebuild. A dirty one is rebuilt anyway and notes its version then.
    for (ShapeRec* s : r.shapes)
      if (s->object != r.object && !s->dirty) s->version = s->object->transformVersion();
  }
}

}  // namespace physics_detail
}  // namespace pd
