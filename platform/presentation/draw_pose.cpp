#include "platform/presentation/draw_pose.h"

#include <cmath>

#include "platform/engine/object.h"
#include "platform/physics/rigid_body.h"

namespace pd {

namespace {

const RigidBody* bodyAbove(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (const RigidBody* rb = p->get<RigidBody>()) return rb->type() == BodyType::Static ? nullptr : rb;
  return nullptr;
}

// The turn from a to b the short way round, in degrees.
float turnBetween(float a, float b) {
  float d = std::fmod(b - a, 360.f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

}  // namespace

DrawPose drawPose(const GameObject& o, int64_t latestStep, float fraction) {
  const DrawPose own{o.position(), o.rotation()};
  const RigidBody* rb = bodyAbove(o);
  if (!rb) return own;
  const StepPoses& s = rb->stepPoses();
  const GameObject& body = rb->gameObject();
  // A body asleep, or placed by the game since the step, is drawn where it is.
  if (s.step != latestStep || body.position() != s.toPosition || body.rotation() != s.toRotation) return own;
  const float t = clampf(fraction, 0, 1);
  const DrawPose at{lerp(s.fromPosition, s.toPosition, t),
                    s.fromRotation + turnBetween(s.fromRotation, s.toRotation) * t};
  if (&body == &o) return at;
  const Vec2 local = rotated(o.position() - body.position(), -body.rotation());
  return {at.position + rotated(local, at.rotation), o.rotation() - body.rotation() + at.rotation};
}

}  // namespace pd
