#pragma once
// The 2D physics world. Rigid bodies (rigid_body.h) and shapes (shapes.h) on objects take part
// in it; the engine steps it in its physics steps. After each step, collisions and trigger-zone
// overlaps are reported to the components of the objects involved, outside the solver, so a
// handler may change velocities, hide objects or remove them.
//
// One step: follow objects moved, scaled, shown or hidden by the game -> solve -> write the
// moving bodies' poses back to their objects -> report (enters and exits in the order they
// happened, then trigger stays).
//
// Reports go to the enabled components of the object that carries the shape and, when that
// is a child, of the object that carries its RigidBody too. A collision enter comes after the
// solver's response: Collision::normal points from the other shape to this one, and
// relativeVelocity is this body's velocity minus the other's before the response. A trigger
// zone gets enter, then stay in every later step while it overlaps, then exit. A shape that
// leaves the world (hidden, disabled, removed at the end of the frame) hands its exits to the
// shapes it touched at once; it gets none itself.
//
// Replays match across builds only where Box2D's own sine and cosine, which come from the C
// library, cannot reach a result: an object without a RigidBody sits unturned in Box2D with its
// rotation built into its outlines, and a turning body should carry only circles centred on it.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/system.h"

namespace pd {

class Engine;
class GameObject;

namespace physics_detail {
struct WorldImpl;
}

struct RaycastHit {
  GameObject* object = nullptr;  // the object that carries the shape hit
  Vec2 point;                    // world point where the ray meets the shape
  Vec2 normal;                   // surface normal there, facing the ray
  float distance = 0;            // from the ray's origin, world units
};

class PhysicsWorld : public System {
 public:
  static constexpr Vec2 kDefaultGravity{0, -9.81f};

  /// Not added to the engine by itself: installPhysics does both.
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// World units per second squared.
  Vec2 gravity() const;
  void setGravity(Vec2 g);
  /// Solver iterations per step; 8 and 3 by default.
  void setIterations(int velocity, int position);
  /// Steps taken since the world was made.
  int64_t stepCount() const;
  /// While no RigidBody is in the world (only still shapes and trigger zones), a step leaves the
  /// solver alone and reports nothing: touches among still shapes and zones then go unreported
  /// until a body comes. Box2D still finds their contacts in every step, in the same order, so
  /// what the bodies do later is the same. For a game whose zones matter only to its bodies.
  void setIdleWithoutBodies(bool on);

  /// The nearest shape along the ray within maxDistance; trigger zones only when asked.
  std::optional<RaycastHit> raycast(Vec2 origin, Vec2 direction, float maxDistance, bool hitTriggers = false);
  /// Objects whose shapes contain the point (edges and chains never do), in creation order.
  std::vector<GameObject*> overlapPoint(Vec2 point, bool includeTriggers = true);
  /// Objects whose shapes overlap the circle, in creation order.
  std::vector<GameObject*> overlapCircle(Vec2 centre, float radius, bool includeTriggers = true);

  /// One step of dt seconds of game time; called by the engine in each physics step.
  void physicsStep(float dt) override;

  physics_detail::WorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

/// Makes the world, provides it as the engine's PhysicsWorld service and adds it to the frame.
PhysicsWorld& installPhysics(Engine& engine);

}  // namespace pd
