/*
 * Keeps a body's settings in the component's own fields and passes them on to Box2D while a record
 * exists. Velocities go straight to the b2Body, the other settings through applyBodySettings.
 * Without a record the component merely stores values, so it can be configured before it joins the
 * world.
 */
#include "platform/physics/rigid_body.h"

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_impl.h"

namespace pd {

using physics_detail::toB2;
using physics_detail::toVec;

namespace {
b2Body* bodyOf(physics_detail::BodyRec* r) {
  return r ? r->body : nullptr;
}
}  // namespace

void RigidBody::setType(BodyType t) {
  type_ = t;
  // The field is written first because applyBodySettings receives only the record, not the new
  // value.
  if (world_ && rec_) world_->applyBodySettings(*rec_);
}

Vec2 RigidBody::velocity() const {
  b2Body* b = bodyOf(rec_);
  // The solver changes the live velocity, while velocity_ holds the last value set, so the body is
  // asked first.
  return b ? toVec(b->GetLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(Vec2 v) {
  velocity_ = v;
  if (b2Body* b = bodyOf(rec_)) b->SetLinearVelocity(toB2(v));
}

float RigidBody::angularVelocity() const {
  b2Body* b = bodyOf(rec_);
  // Box2D works in radians: 180 degrees per second is stored there as about 3.14.
  return b ? b->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void RigidBody::setAngularVelocity(float degPerSecond) {
  angularVelocity_ = degPerSecond;
  if (b2Body* b = bodyOf(rec_)) b->SetAngularVelocity(degPerSecond * kDegToRad);
}

void RigidBody::setGravityScale(float s) {
  gravityScale_ = s;
  if (world_ && rec_) world_->applyBodySettings(*rec_);
}

void RigidBody::setContinuous(bool on) {
  continuous_ = on;
  if (world_ && rec_) world_->applyBodySettings(*rec_);
}

void RigidBody::setFixedRotation(bool on) {
  fixedRotation_ = on;
  if (world_ && rec_) world_->applyBodySettings(*rec_);
}

void RigidBody::setLinearDamping(float d) {
  linearDamping_ = d;
  if (world_ && rec_) world_->applyBodySettings(*rec_);
}

void RigidBody::applyImpulse(Vec2 impulse) {
  // The true wakes a sleeping body, which would otherwise ignore the impulse. With no b2Body the
  // impulse is lost, unlike a velocity, which is kept in its field.
  if (b2Body* b = bodyOf(rec_)) b->ApplyLinearImpulseToCenter(toB2(impulse), true);
}

float RigidBody::mass() const {
  b2Body* b = bodyOf(rec_);
  return b ? b->GetMass() : 0.f;
}

bool RigidBody::isAwake() const {
  b2Body* b = bodyOf(rec_);
  return b && b->IsAwake();
}

void RigidBody::wakeUp() {
  if (b2Body* b = bodyOf(rec_)) b->SetAwake(true);
}

void RigidBody::onCreate() {
  if (PhysicsWorld* w = engine().service<PhysicsWorld>()) w->impl().addBody(*this);
}

void RigidBody::onEnable() {
  if (world_ && rec_) world_->bodyEnabled(*rec_, true);
}

void RigidBody::onDisable() {
  if (world_ && rec_) world_->bodyEnabled(*rec_, false);
}

void RigidBody::onDestroy() {
  if (world_ && rec_) world_->removeBody(*rec_);
}

}  // namespace pd
