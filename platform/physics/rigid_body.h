#pragma once
// A rigid body: the object (and the shapes on it and its children, down to the next body)
// moves as one. Dynamic bodies are moved by the world and write their pose back to the
// object after each step; static and kinematic bodies follow the object's transform.
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace pd {

class PhysicsWorld;

namespace physics_detail {
struct BodyRec;
struct WorldImpl;
}  // namespace physics_detail

enum class BodyType { Dynamic, Kinematic, Static };

/// The poses the world wrote to a body's object in a step: the object's pose before the step's
/// write-back and after it. Drawing reads them to show the body between two steps.
struct StepPoses {
  Vec2 fromPosition, toPosition;
  float fromRotation = 0, toRotation = 0;
  /// The world's step count after that step; -1 before the first.
  int64_t step = -1;
};

class RigidBody : public Component {
 public:
  explicit RigidBody(BodyType type = BodyType::Dynamic) : type_(type) {}

  BodyType type() const { return type_; }
  void setType(BodyType t);

  /// World units per second.
  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  /// Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void setAngularVelocity(float degPerSecond);
  /// Multiplies the world's gravity for this body; 1 by default.
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float s);
  /// Swept collision against other moving bodies as well (against static and kinematic
  /// shapes it is always on): for fast small bodies such as the ball.
  bool continuous() const { return continuous_; }
  void setContinuous(bool on);
  bool fixedRotation() const { return fixedRotation_; }
  void setFixedRotation(bool on);
  /// Per second; 0 by default.
  float linearDamping() const { return linearDamping_; }
  void setLinearDamping(float d);

  /// An instant change of momentum at the centre of mass (mass x world units per second).
  void applyImpulse(Vec2 impulse);
  /// Mass from the shapes' density and area; 1 for a dynamic body without shapes.
  float mass() const;
  /// Resting bodies sleep until something touches or moves them.
  bool isAwake() const;
  void wakeUp();
  /// The poses of the latest step that moved this body (a sleeping body's are older).
  const StepPoses& stepPoses() const { return stepPoses_; }

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend struct physics_detail::WorldImpl;
  physics_detail::WorldImpl* world_ = nullptr;
  physics_detail::BodyRec* rec_ = nullptr;
  BodyType type_;
  Vec2 velocity_;
  float angularVelocity_ = 0, gravityScale_ = 1, linearDamping_ = 0;
  bool continuous_ = false, fixedRotation_ = false;
  StepPoses stepPoses_;
};

}  // namespace pd
