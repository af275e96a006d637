/*
 * Describes collision outlines and tells the world when they change. Setters store the value and
 * call changed(), which marks the record dirty instead of touching Box2D at once. geometry() makes
 * a fresh outline from the current fields, offset included but unscaled.
 */
#include "platform/physics/shapes.h"

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_impl.h"

namespace pd {

void Shape::changed() {
  // The true forces a rebuild even when the outline is the same, as after a change of density or
  // filter.
  if (world_ && rec_) world_->markDirty(*rec_, true);
}

void Shape::setOffset(Vec2 o) {
  offset_ = o;
  changed();
}

void Shape::setMaterial(PhysicsMaterial m) {
  material_ = m;
  changed();
}

void Shape::setTrigger(bool on) {
  trigger_ = on;
  changed();
}

void Shape::setDensity(float d) {
  density_ = d;
  changed();
}

void Shape::setFilter(CollisionFilter f) {
  filter_ = f;
  changed();
}

RigidBody* Shape::attachedBody() const {
  // An implicit static body has a null rb, so null is returned here without a search. The tree is
  // searched only while no owner is known.
  if (rec_ && rec_->owner) return rec_->owner->rb;
  return gameObject().getInParent<RigidBody>();
}

bool Shape::inWorld() const {
  return rec_ && !rec_->fixtures.empty();
}

void Shape::onCreate() {
  if (PhysicsWorld* w = engine().service<PhysicsWorld>()) w->impl().addShape(*this);
}

void Shape::onEnable() {
  if (world_ && rec_) world_->shapeEnabled(*rec_, true);
}

void Shape::onDisable() {
  // Disabling keeps the record for a later onEnable; only onDestroy gives it up.
  if (world_ && rec_) world_->shapeEnabled(*rec_, false);
}

void Shape::onDestroy() {
  if (world_ && rec_) world_->removeShape(*rec_);
}

// --- the kinds -------------------------------------------------------------------------------

void CircleShape::setRadius(float r) {
  radius_ = r;
  changed();
}

ShapeGeometry CircleShape::geometry() const {
  return {ShapeGeometry::Kind::Circle, {offset()}, radius_, false};
}

void BoxShape::setSize(Vec2 s) {
  size_ = s;
  changed();
}

ShapeGeometry BoxShape::geometry() const {
  // Corners run counter-clockwise from the lower left: size (2, 1) with offset (1, 0) gives (0,
  // -0.5), (2, -0.5), (2, 0.5), (0, 0.5).
  const Vec2 h = size_ * 0.5f, o = offset();
  return {ShapeGeometry::Kind::Polygon,
          {o + Vec2{-h.x, -h.y}, o + Vec2{h.x, -h.y}, o + h, o + Vec2{-h.x, h.y}},
          0,
          false};
}

void PolygonShape::setPoints(std::vector<Vec2> p) {
  points_ = std::move(p);
  changed();
}

ShapeGeometry PolygonShape::geometry() const {
  // The offset goes onto a copy; adding it to points_ would shift the outline further with each
  // call.
  ShapeGeometry g{ShapeGeometry::Kind::Polygon, points_, 0, false};
  for (Vec2& p : g.points) p += offset();
  return g;
}

void EdgeShape::setPoints(Vec2 a, Vec2 b) {
  a_ = a;
  b_ = b;
  changed();
}

ShapeGeometry EdgeShape::geometry() const {
  return {ShapeGeometry::Kind::Edge, {a_ + offset(), b_ + offset()}, 0, false};
}

void ChainShape::setPoints(std::vector<Vec2> p, bool loop) {
  points_ = std::move(p);
  loop_ = loop;
  changed();
}

ShapeGeometry ChainShape::geometry() const {
  ShapeGeometry g{ShapeGeometry::Kind::Chain, points_, 0, loop_};
  for (Vec2& p : g.points) p += offset();
  return g;
}

}  // namespace pd
